// String and number-text utilities: hashing, case, parsing, number texts, substrings, splitting,
// wide-text conversion and the coloured and abbreviated number texts of the interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFixedPoint;

// Hashing, case, parsing and characters.

// h = (h + c) * 61 over the bytes c of the text taken as signed values, in unsigned 32-bit arithmetic.
uint32_t HashString(const std::string& text);
// The same for a NUL-terminated text (a null pointer hashes to 0).
uint32_t HashString(const char* text);
// The Windows-1252 lower-case of one byte (ASCII letters, the accented letters and the three
// letter pairs of 0x8A..0x9F); every other byte is returned unchanged.
char ToLower1252(char c);
// The Windows-1252 upper-case of one byte; 0xDF and 0xB5 have none and stay.
char ToUpper1252(char c);
// Lower-cases every byte of the text in place with the Windows-1252 case mapping.
void StringToLower(std::string& text);
// Upper-cases every byte of the text in place with the Windows-1252 case mapping.
void StringToUpper(std::string& text);
// The integer at the start of the text: optional white space and sign, then digits; no digits give 0.
// Values beyond the int range give INT_MAX or INT_MIN.
int StringToInt(const std::string& text);
// The decimal number at the start of the text (optional white space, sign, digits, point, exponent,
// or inf / nan) rounded to a float; no number gives 0. Independent of the C locale.
float StringToFloat(const std::string& text);
// The same as a double.
double ParseDouble(const std::string& text);
// The character at position i, or '\0' when i is outside the text.
char CharAt(const std::string& text, int i);
// A string of the one character ch.
std::string CharToString(char ch);
// Replaces in place every occurrence of from by to.
void ReplaceChar(std::string& text, char from, char to);

// Numbers to text.

// Decimal text of n with a minus sign when negative.
std::string IntToString(int32_t n);
// The same text as IntToString.
std::string NumberToString(int32_t n);
// The float as a double with "%.3f".
std::string FloatToString3(float x);
// The float as a double with "%.<decimals>f"; decimals is kept within 0..6.
std::string FloatToStringDecimals(float x, int decimals);
// The double with "%.<decimals>f"; decimals is kept within 0..6.
std::string DoubleToStringDecimals(double x, int decimals);
// Writes n mod 1000 (remainder with the sign of n) with "%03d" into buffer (7 gives "007", 1234 gives
// "234", -5 gives "-05"), cut to fit bufferSize with its NUL; returns buffer.
char* FormatThreeDigits(int32_t n, char* buffer, size_t bufferSize);
// The same text as a string.
std::string FormatThreeDigits(int32_t n);

// Substrings, search and replace.

// The characters from position from up to (not including) min(to, length), cut at the first NUL;
// to below from gives the rest of the text. from < 0 or beyond the length throws std::out_of_range.
std::string SubString(const std::string& text, int from, int to);
// The text without leading and trailing newline, tab and space characters (carriage returns stay).
std::string TrimWhitespace(const std::string& text);
// The position of the last c among the first n characters (n < 0: the whole text), or -1.
int ReverseFind(const std::string& text, char c, int n);
// Replaces in place the first occurrence of search by replacement; false (text unchanged) when absent.
bool ReplaceFirst(std::string& text, const std::string& search, const std::string& replacement);
// The pieces between occurrences of c, in order, each cut at its first NUL; empty pieces stay, so the
// empty text gives one empty piece.
std::vector<std::string> SplitString(const std::string& text, char c);
// The position of the first c at or after from that lies outside every span opened by a character of
// openers and closed by one of closers (a character in both toggles), or -1.
int FindOutsideSpans(const std::string& text, char c, int from, const std::string& openers,
                     const std::string& closers);
// SplitString at the separators that FindOutsideSpans finds, each search starting after the last one.
std::vector<std::string> SplitOutsideSpans(const std::string& text, char c, const std::string& openers,
                                           const std::string& closers);

// Wide text to 8-bit text.

// Converts with wcstombs in the current C locale into a buffer of as many bytes as the text has
// characters; the result ends at the first NUL (a character the locale cannot convert ends it too).
std::string WideToString(const std::wstring& text);
// The same for count wide characters at characters.
std::string WideToString(const wchar_t* characters, size_t count);
// One character per UTF-16 unit of the NUL-terminated text, the low byte of each (null gives "").
std::string NarrowLowBytes(const char16_t* text);

// Coloured numbers ("\xA7G" green, "\xA7R" red, "\xA7Y" yellow, "\xA7!" normal).

// Signed text of value with the given decimals: zero yellow with "+"; a good value green (positive with
// "+", negative with its minus sign); a bad value red without a plus.
std::string FormatColouredSignedFixed(CFixedPoint value, int decimals, bool goodIfPositive);
// Text of value with the given decimals: zero yellow, a good value green, a bad one red; no plus sign.
std::string FormatColouredFixed(CFixedPoint value, int decimals, bool goodIfPositive);
// "\xA7Y0\xA7!" for 0; otherwise green or red as for FormatColouredFixed, the number and "\xA7!".
std::string FormatColouredInt(int32_t n, bool goodIfPositive);
// "(\xA7G*" when met, else "(\xA7RX", then text, then ") ".
std::string FormatConditionMark(bool met, const std::string& text);

// Abbreviated numbers.

// n below 1000 plainly; otherwise n over the largest power of 1000 not above it, the first `decimals`
// (at most 4) cut digits of the rest, and "K", "M" or "G" (1234, 2 gives "1.23K").
std::string FormatAbbreviatedUInt(uint32_t n, int decimals);
// The same for a signed n, with "-" before a negative number (-1234, 1 gives "-1.2K").
std::string FormatAbbreviatedInt(int32_t n, int decimals);
// Sign and the plain number up to 99999 in magnitude; above, the magnitude divided by 1000 (truncating)
// until it is at most 99999, followed by "K", "M" or "G" (123456 gives "123K").
std::string FormatShortInt(int32_t n);
