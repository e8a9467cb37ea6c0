// Localised texts with named arguments.
#include "source/characters/localisedtext.h"

#include "brennagardlib/script/internationalizedtext.h"

// Each helper builds a temporary text for the key, binds the named arguments and returns the
// string resolved in the localization context fetched at that moment. Nothing is kept between
// calls.
std::string MakeFromKeyWithInt(const std::string& key, const std::string& tag, int32_t value) {
    CInternationalizedText text(key);
    text.AddInt(tag, value);
    return text.GetString(GetLocalizationContext());
}

std::string MakeFromKeyWith1(const std::string& key, const std::string& tag, const std::string& value) {
    CInternationalizedText text(key);
    text.AddString(tag, value);
    return text.GetString(GetLocalizationContext());
}

std::string MakeFromKeyWith3(const std::string& key, const std::string& tag1, const std::string& text1,
                             const std::string& tag2, const std::string& text2, const std::string& tag3,
                             const std::string& text3) {
    CInternationalizedText text(key);
    text.AddString(tag1, text1);
    text.AddString(tag2, text2);
    text.AddString(tag3, text3);
    // Comes last because the arguments have to be bound before the text is resolved.
    return text.GetString(GetLocalizationContext());
}
