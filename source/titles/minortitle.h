// CMinorTitle: an honorary rank (the regent among them) of "minor_titles.txt"; the null minor title.
#pragma once

#include <cstdint>
#include <string>

#include "source/titles/title.h"

// An honorary rank: whether it is the regent's, how many may be granted, whether it is given
// automatically, and how its text names the realm and the spouse.
class CMinorTitle : public CTitle {
public:
    CMinorTitle(const std::string& key, int32_t index);

    // regent, grant_limit, auto, realm_in_name and spouse_context; the shared keys go to CTitle.
    void ReadField(CParser& parser, int keyId) override;
    bool IsMinorTitle() const override { return true; }

    bool IsRegent() const { return m_regent; }
    int32_t GetGrantLimit() const { return m_grantLimit; }
    bool IsAuto() const { return m_auto; }
    bool IsRealmInName() const { return m_realmInName; }
    bool IsSpouseContext() const { return m_spouseContext; }
    // The rank's text for the holder, by the tier of his employer's primary title (his spouse's
    // employer's with spouse_context); with realm_in_name, TITLE_OF_EMPLOYER with that realm.
    std::string GetTitleText(const CCharacter* character) const;

private:
    bool m_regent = false;
    int32_t m_grantLimit = 0;
    bool m_auto = false;
    bool m_realmInName = false;
    bool m_spouseContext = false;
};

// The null minor title: empty key, index 0, answers IsValid false. The minor-title reader makes a new
// one each time it runs.
class CNullMinorTitle : public CMinorTitle {
public:
    CNullMinorTitle() : CMinorTitle(std::string(), 0) {}
    bool IsValid() const override { return false; }
};
