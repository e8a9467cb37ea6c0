// The step before the day's character passes that brings out-of-date modifier totals up to date.
#pragma once

class CCharacterManager;
class CDate;

// Every living character of the manager whose totals are out of date today recalculates them, with the
// result the list-order walk of RecalculateOutOfDateModifiers gives: the recalculations that read no
// out-of-date spouse or regent, and are read by none, are shared out among threads; the others follow on
// the main thread, in list order. Only the characters on the manager's modifier watch are looked at
// (CCharacterManager::TakeModifierWatch): every out-of-date one is among them.
void BringModifiersUpToDate(CCharacterManager& manager, CDate today);
