// CValuePlace: where the right-hand side a condition or effect is taking stands, so that a value its
// reader cannot use is logged with file and line.
#pragma once

#include <string>

class CParser;
class CToken;

// The condition and effect factories hand a statement's value to the object's SetValue, which sees only
// the token. While a CValuePlace lives, the statement the parser stands on is the current place of this
// thread, and a value reader that meets a value it cannot use reports it through Report. Places nest (the
// previous one comes back when a place ends); a report outside any place has no file and line.
class CValuePlace {
public:
    // Makes the parser's current statement the place of the values read until this object ends.
    explicit CValuePlace(const CParser& parser);
    ~CValuePlace();
    CValuePlace(const CValuePlace&) = delete;
    CValuePlace& operator=(const CValuePlace&) = delete;

    // Logs in the error category that the value is not what the reader takes (`expected`: "an integer",
    // "yes or no", "a number"), with the statement's key, file and line. The value read stays the
    // reader's default; this only reports it.
    static void Report(const CToken& value, const char* expected);
    // Logs in the error category "Unknown <kind>-type '<name>' in trigger", with the statement's file and
    // line: a name that the database of its kind (trait, modifier) does not hold.
    static void ReportUnknown(const char* kind, const CToken& value);
    // The place of the statement being read as "<file> : <line>"; empty outside a statement.
    static std::string Describe();

    // True when the text starts with a decimal integer: optional blanks, an optional sign and a digit.
    // What the integer readers take; anything else reads as 0.
    static bool StartsWithInteger(const CToken& value);
    // True when the text starts with a decimal number: as StartsWithInteger, or a point and a digit
    // where the integer part is missing (".5").
    static bool StartsWithNumber(const CToken& value);

private:
    const CParser* m_previous;
};
