// CTitleInteraction: the common part of the interactions that carry titles chosen by the sender.
#pragma once

#include <string>
#include <vector>

#include "source/characters/characterinteraction.h"

class CTitle;

// Holds the current title (a landed, job or minor title; the null landed title at first) and the ordered
// list of the chosen titles, without duplicates. Saved as one line per chosen title, keyed by its kind
// ("landed_title", "job_title", "minor_title") with the title's key, before the common keys.
class CTitleInteraction : public CCharacterInteraction {
public:
    CTitleInteraction(CCharacter* actor, CCharacter* recipient);

    bool HasTitle() const override { return true; }
    bool HasTitleChoices() const override { return !m_titles.empty(); }
    // The current title when it is a landed title, else the null landed title.
    CLandedTitle* GetChosenTitle() const override;
    void SetChosenTitle(CLandedTitle* title) override;
    // The current title, landed or not, is a valid one.
    bool HasValidChosenTitle() const override;

    // The current title, of any kind (never null).
    CTitle* GetCurrentTitle() const { return m_title; }
    // Adds the title to the chosen ones and makes it the current title.
    void ChooseTitle(CTitle* title);
    // Appends the title unless it is chosen already.
    void AddTitle(CTitle* title);
    void RemoveTitle(const CTitle* title);
    bool ContainsTitle(const CTitle* title) const;
    const std::vector<CTitle*>& GetTitles() const { return m_titles; }
    // The titles the sender may choose from, in order (each kind its own).
    virtual void GetSelectableTitles(std::vector<CTitle*>& titles) const = 0;

    void WriteFields(CWriter& writer) const override;
    // A title key that names no title of its kind is logged with file and line and skipped; the first
    // title read becomes the current one.
    void ReadField(CParser& parser, int keyId) override;

protected:
    CTitleInteraction(const CTitleInteraction& other) = default;

private:
    CTitle* m_title;
    std::vector<CTitle*> m_titles;
};
