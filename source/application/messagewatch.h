// CMessageWatch: the message pipeline of a run without a screen, for one watched character.
#pragma once

#include <cstdint>
#include <memory>

#include "brennagardlib/session/messagehandler.h"

// Receives the messages that concern the watched character (by the interest test, with him in the
// player's place): the handler has written each to the game log; the watch counts and releases them.
// Installing enables posting; the watch takes itself and the viewer back at destruction. Nothing of the
// world changes: messages only read it.
class CMessageWatch : public CMessageReceiver {
public:
    explicit CMessageWatch(int32_t characterId);
    ~CMessageWatch() override;
    CMessageWatch(const CMessageWatch&) = delete;
    CMessageWatch& operator=(const CMessageWatch&) = delete;

    // Installs the watch in the message handler (again after a fresh world was loaded).
    void Install();
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override;
    int64_t GetCount() const { return m_count; }

private:
    int32_t m_characterId;
    int64_t m_count = 0;
};
