// The AI's orders of its councillors' job actions: until the court plan comes, the office holders of an
// AI lord go on the first action of their office that they may perform in one of his provinces.
#pragma once

class CCharacter;

// Posts a character_action order for each office holder of the lord who performs no action and is not
// on his way back: the first action of his office that is done in the lord's own provinces (not a
// province improvement), in the first of the lord's provinces where it may be performed. The actions
// done abroad and the improvements come with the court plan.
void ReviewCouncilActions(CCharacter* lord);
