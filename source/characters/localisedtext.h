// Localised texts with named arguments, resolved in the game's text context.
#pragma once

#include <cstdint>
#include <string>

// The text of the key with one integer argument named tag. A key missing from the tables gives the key;
// a text that resolves to "*" gives an empty text.
std::string MakeFromKeyWithInt(const std::string& key, const std::string& tag, int32_t value);
// The text of the key with one text argument named tag.
std::string MakeFromKeyWith1(const std::string& key, const std::string& tag, const std::string& text);
// The text of the key with three text arguments, added in this order.
std::string MakeFromKeyWith3(const std::string& key, const std::string& tag1, const std::string& text1,
                             const std::string& tag2, const std::string& text2, const std::string& tag3,
                             const std::string& text3);
