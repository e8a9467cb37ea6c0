// CCharacterCourt: what a character keeps of his place among courts and lieges beyond his employer, host
// and hostage stay.
#pragma once

#include <vector>

class CCharacter;

// The court state of one character that the daily walks do not read: the characters to whom he owes a
// hostage when a new game starts, the mark that makes his employer his liege while he still holds titles
// (a hand-over in progress), and the guard of the walk that caches the clan. His employer, host and
// hostage stay are read by every daily walk and stay at the front of his record.
class CCharacterCourt {
public:
    // Back to a new character's state; the clan walk's guard stays, as it belongs to a walk in progress.
    void Reset() {
        m_hostageList.clear();
        m_landlessForLiege = false;
    }

    // The receivers of the hostages he owes, in the order the history names them (not saved).
    const std::vector<CCharacter*>& GetHostageList() const { return m_hostageList; }
    // On adds the receiver unless listed; off takes him out.
    void SetInHostageList(CCharacter* receiver, bool on);
    void ClearHostageList() { m_hostageList.clear(); }

    // While set his liege is his employer, as for one who holds no title (his titles are being handed
    // on).
    bool IsLandlessForLiege() const { return m_landlessForLiege; }
    void SetLandlessForLiege(bool landless) { m_landlessForLiege = landless; }

    // Marks him as reached by the clan walk; false when the walk has reached him already (a loop between
    // courts and vassals), which leaves the mark set.
    bool EnterClanWalk() {
        if (m_clanWalkGuard) return false;
        m_clanWalkGuard = true;
        return true;
    }
    void LeaveClanWalk() { m_clanWalkGuard = false; }

private:
    std::vector<CCharacter*> m_hostageList;
    bool m_landlessForLiege = false;
    bool m_clanWalkGuard = false;
};
