// CAIWishes: the goals an AI-run character's conditions ask for: titles he wishes to hold and buildings
// he wishes to build, each with a weight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CLandedTitle;

// The wishes of one character's AI, kept in the order they were first made. The condition trees the AI
// reads as goals (CTrigger::CollectAIGoals) add to them; the AI acts on them.
class CAIWishes {
public:
    struct STitleWish {
        CLandedTitle* m_title;
        int32_t m_weight;
    };
    struct SBuildingWish {
        std::string m_building;
        int32_t m_province;
        int32_t m_weight;
    };

    explicit CAIWishes(CCharacter* owner) : m_wishOwner(owner) {}
    virtual ~CAIWishes();

    // The character whose wishes these are.
    CCharacter* GetWishOwner() const { return m_wishOwner; }

    // Adds the weight to the title's wish; a wish that falls to 0 or below goes; a missing one is made
    // only for a weight of at least 1. The character's AI record keeps its own lists instead.
    virtual void AddTitleWish(CLandedTitle* title, int32_t weight);
    // Adds the weight to the wish for the building in the province, or makes one with that weight.
    virtual void AddBuildingWish(const std::string& building, int32_t province, int32_t weight);
    // The weight of a wish; 0 without one.
    int32_t GetTitleWish(const CLandedTitle* title) const;
    int32_t GetBuildingWish(const std::string& building, int32_t province) const;
    const std::vector<STitleWish>& GetTitleWishes() const { return m_titleWishes; }
    const std::vector<SBuildingWish>& GetBuildingWishes() const { return m_buildingWishes; }
    // Forgets every wish.
    void ClearWishes();

private:
    CCharacter* m_wishOwner;
    std::vector<STitleWish> m_titleWishes;
    std::vector<SBuildingWish> m_buildingWishes;
};
