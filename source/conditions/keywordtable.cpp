// The wording of a bad statement of the script language and the values of the value forms, shared by
// every keyword family.
#include "source/conditions/keywordtable.h"

#include <cctype>
#include <ostream>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "source/map/religion.h"

namespace keywordreading {

void LogUnknown(const char* family, const CParser& parser) {
    // The key's text is cut by the token, so the line stays bounded. The conditions name the key bare,
    // the effects within quotes: the two lines are the ones their readers have always logged.
    const char* const quote = std::string(family) == "trigger" ? "" : "'";
    Log(family, __LINE__, LOGCAT_ERROR)
        << "Unknown " << family << "-type " << quote << parser.GetKeyText() << quote << " in "
        << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
}

void LogWrongForm(const char* family, const CParser& parser, bool wantsBlock) {
    std::string name(family);
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    Log(family, __LINE__, LOGCAT_ERROR)
        << name << "-type '" << parser.GetKeyText() << "' expects "
        << (wantsBlock ? "a block" : "a single value") << " in " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
}

bool TakeForm(const char* family, CParser& parser, EKeywordForm form) {
    // A block value always follows "="; a plain value needs one too (a key alone has no value).
    const bool wantsBlock = form == EKeywordForm::BLOCK;
    const bool taken = wantsBlock ? parser.IsBlockStatement()
                                  : parser.GetOperatorToken().Is(TOKEN_EQUALS) && !parser.IsValueBlock();
    if (taken) return true;
    LogWrongForm(family, parser, wantsBlock);
    parser.SkipValue();
    return false;
}

CToken ValueToken(const CParser& parser, EKeywordForm form) {
    switch (form) {
        case EKeywordForm::RELIGION: {
            CToken index;
            index.SetIntValue(TOKEN_INT, GetReligionIndex(parser.GetValueToken().GetText()));
            return index;
        }
        case EKeywordForm::TROOP:
            // The troop class knows its troop type from the keyword its maker was given; it takes the
            // value as its share.
        case EKeywordForm::BLOCK:
        case EKeywordForm::VALUE:
            break;
    }
    return parser.GetValueToken();
}

}  // namespace keywordreading
