// CTitle: the base of every title (landed, job and minor): key, display name, dignity and council flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/script/persistent.h"

class CCharacter;

// A title: an office or rank that a character can hold. The title database owns every title and finds
// it by key and by index; each kind has a shared null title that answers IsValid false.
class CTitle : public CPersistent {
public:
    // Highest dignity a title may have; a larger value in a file is cut to it.
    static constexpr int32_t MAX_DIGNITY = 900;

    // A title with the key (its "tag" in the data file) and its index in the database's list of its kind.
    // The display name is the localised key, or the localised "NO_TITLE" for an empty key.
    CTitle(const std::string& key, int32_t index);
    ~CTitle() override;

    // The keys every kind shares: dignity (clamped to 0..900), the three council flags, and the
    // condition and effect blocks. Other keys are logged with file and line and skipped.
    void ReadField(CParser& parser, int keyId) override;

    // The title's key.
    virtual const std::string& GetTag() const { return m_key; }
    // The display name.
    virtual const std::string& GetLocalizedName() const { return m_name; }
    // True for every title but the null title of each kind.
    virtual bool IsValid() const { return true; }
    virtual bool IsJobTitle() const { return false; }
    virtual bool IsMinorTitle() const { return false; }
    // True for the landed titles (baronies up to the clans).
    virtual bool IsLandedTitle() const { return false; }
    // The dignity, 0..900.
    virtual int32_t GetDignity() const { return m_dignity; }

    // The position in the database's list of its kind; 0 for the null title.
    int32_t GetIndex() const { return m_index; }
    // True for a landed title made at run time from a template; such titles go when a game is discarded.
    bool IsGenerated() const { return m_generated; }
    void SetGenerated(bool generated) { m_generated = generated; }
    bool IsChancellor() const { return m_chancellor; }
    // The `allow` condition block as the registered block maker made it (CTitleBlockMaker); null (it
    // always holds) when the file gives none.
    const CPersistent* GetAllow() const { return m_allow.get(); }
    // True when the allow block holds for a character scope of the character with the generator seed
    // 4455 (the scope of the minor titles' update and of the grant test); true without a block.
    bool IsAllowedFor(const CCharacter* character) const;
    // The effect blocks run for a new holder and for a holder who loses the title; null when the file
    // gives none.
    const CPersistent* GetGainEffect() const { return m_gainEffect.get(); }
    const CPersistent* GetLoseEffect() const { return m_loseEffect.get(); }
    // Runs the gain block (gain true) or the lose block on a scope of the holder whose FROM is the
    // actor who gives or takes the title; nothing without the block or a registered maker.
    void RunHolderEffect(bool gain, CCharacter* actor, CCharacter* holder) const;
    bool IsMarshal() const { return m_marshal; }
    bool IsSpymaster() const { return m_spymaster; }

protected:
    // Replaces the display name (a county takes its province's name); the map's labels are told of a
    // change.
    void SetLocalizedName(const std::string& name);

    std::string m_name;
    int32_t m_dignity = 0;
    std::string m_key;
    // The script blocks, made by the registered block maker when their keys are read.
    std::unique_ptr<CPersistent> m_allow;
    std::unique_ptr<CPersistent> m_gainEffect;
    std::unique_ptr<CPersistent> m_loseEffect;
    int32_t m_index;
    bool m_generated = false;
    bool m_chancellor = false;
    bool m_marshal = false;
    bool m_spymaster = false;

private:
    // Reads the key's script block into `block`, which the registered maker makes on the first read (an
    // effect block or a condition block); without a maker the block is logged and skipped.
    static void ReadBlock(std::unique_ptr<CPersistent>& block, bool effect, CParser& parser);
};
