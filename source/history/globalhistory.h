// CGlobalHistory and CGlobalHistoryFile: dated blocks of script effects that run on an empty scope when
// history passes their date, and the container of one global history file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "source/history/history.h"

class CEffect;

// One dated block of a global history file: its effect blocks, run going forward, and its reverse
// blocks, run going backward, each on a new scope without subject. The blocks are the dated block's
// commands (children), so that the block keeps its date: a container dates a childless entry 1.1.1.
class CGlobalHistory : public CHistory {
public:
    CGlobalHistory();
    ~CGlobalHistory() override;

    // effect and reverse; any other key is logged as an unknown global command and skipped.
    void ReadField(CParser& parser, int keyId) override;

    bool IsGlobalHistory() const override { return true; }
    int GetKeyword() const override;

    // True when the node has an effect (reverse) block.
    virtual bool HasEffect() const;
    virtual bool HasReverse() const;

private:
    // Reads an "effect" or "reverse" block into a command of that key at the block's date.
    void ReadEffectCommand(CParser& parser);
};

// The container of one global history file: its dated blocks in date order. Effect blocks written at
// the file's top level are read into the container itself and never run.
class CGlobalHistoryFile : public CGlobalHistory {
public:
    CGlobalHistoryFile();
    ~CGlobalHistoryFile() override;

    // A date key reads a new dated block; effect and reverse are blocks of the container itself, which
    // never run; any other key is logged as an unknown global command and skipped.
    void ReadField(CParser& parser, int keyId) override;
    bool HasEffect() const override { return m_effect != nullptr; }
    bool HasReverse() const override { return m_reverse != nullptr; }

    CGlobalHistoryFile* AsGlobalHistory() override { return this; }
    bool IsContainer() const override { return true; }
    // A container is never run itself: its blocks are, through ExecuteBetween.
    void Execute(bool forward) override { OnExecuted(forward); }

    // Reads the global files of the history directories into `files`, in the order they run: the
    // "global" folder's "*.txt" files of the game (mode 0 or 2; a game file is left out when the mod
    // has one of the same lower-cased name) and then of the mod (mode 1 or 2), each group in descending
    // order of the lower-cased names. A file that cannot be read is logged and left out.
    static void Load(int mode, const std::string& baseDirectory, const std::string& modDirectory,
                     std::vector<std::unique_ptr<CGlobalHistoryFile>>& files);

private:
    std::unique_ptr<CEffect> m_effect;
    std::unique_ptr<CEffect> m_reverse;
};
