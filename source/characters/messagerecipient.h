// The character for whom the game raises the messages meant for "this machine's player".
#pragma once

class CCharacter;

// The viewer set by CCharacter::SetMessageViewer (the headless runner's watched character) when one is
// set and resolves, else the local player's character; null when neither exists. Only message raisers
// ask it: nothing of the world depends on it.
CCharacter* GetMessageRecipient();
