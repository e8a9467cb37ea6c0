// Text templates: the compiled form of one localised text (its parts) and the template compiler.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/textcontext.h"

class CTextArgument;
class CTextDatabase;

// The named arguments of a text, in the order in which they were added; names may repeat.
using CTextArguments = std::vector<std::pair<std::string, std::unique_ptr<CTextArgument>>>;

// The argument of the first element named `name` (same bytes, same length), or null.
const CTextArgument* FindByName(const CTextArguments& arguments, const std::string& name);

// One piece of a compiled text.
class CTextPart {
public:
    virtual ~CTextPart();
    // A new copy of the part.
    virtual std::unique_ptr<CTextPart> Clone() const = 0;
    // The part's text for the arguments in the context.
    virtual std::string GetText(const CTextArguments& arguments, const CTextContext& context) const = 0;
    // The grammar the part carries: all zero but for a grammar-tagged literal.
    virtual CTextContext GetGrammar() const { return CTextContext(); }
    // The part written back in template syntax.
    virtual std::string ToSource() const = 0;
    // The argument names the part reads directly (argument and formatted argument parts).
    virtual std::vector<std::string> GetArgumentNames() const { return {}; }
};

// Literal text, rendered as it is.
class CLiteralPart : public CTextPart {
public:
    explicit CLiteralPart(const std::string& text) : m_text(text) {}
    std::unique_ptr<CTextPart> Clone() const override;
    std::string GetText(const CTextArguments& arguments, const CTextContext& context) const override;
    std::string ToSource() const override { return m_text; }

private:
    std::string m_text;
};

// Literal text that carries grammar tags; the tags steer agreement tags through nested texts.
class CGrammarLiteralPart : public CTextPart {
public:
    CGrammarLiteralPart(const std::string& text, const CTextContext& grammar)
        : m_text(text), m_grammar(grammar) {}
    std::unique_ptr<CTextPart> Clone() const override;
    std::string GetText(const CTextArguments& arguments, const CTextContext& context) const override;
    CTextContext GetGrammar() const override { return m_grammar; }
    // 0x80, the text, "|", the tag words, 0x80; only the text when the grammar is all zero.
    std::string ToSource() const override;

private:
    std::string m_text;
    CTextContext m_grammar;
};

// "$NAME$": the string of the named argument.
class CArgumentPart : public CTextPart {
public:
    explicit CArgumentPart(const std::string& name) : m_name(name) {}
    std::unique_ptr<CTextPart> Clone() const override;
    std::string GetText(const CTextArguments& arguments, const CTextContext& context) const override;
    std::string ToSource() const override { return "$" + m_name + "$"; }
    std::vector<std::string> GetArgumentNames() const override { return {m_name}; }

private:
    std::string m_name;
};

// "$NAME:FORMAT$": the named argument printed through a "%d" or "%s" format.
class CFormattedArgumentPart : public CTextPart {
public:
    // The longest text a format produces; longer output is cut.
    static constexpr size_t MAX_OUTPUT = 4095;

    CFormattedArgumentPart(const std::string& name, const std::string& format)
        : m_name(name), m_format(format) {}
    std::unique_ptr<CTextPart> Clone() const override;
    std::string GetText(const CTextArguments& arguments, const CTextContext& context) const override;
    std::string ToSource() const override { return "$" + m_name + ":" + m_format + "$"; }
    std::vector<std::string> GetArgumentNames() const override { return {m_name}; }

private:
    std::string m_name;
    std::string m_format;
};

// "$KEY#NAME$": the text of another key in the grammatical form of the named argument.
class CAgreementPart : public CTextPart {
public:
    // Agreement tags nested deeper than this (a key whose text leads back to itself) render empty.
    static constexpr int MAX_DEPTH = 32;
    // Agreement tags rendered for one outermost text at most; the ones beyond render empty (texts whose
    // tags fan out through chains of keys would otherwise take exponential time and memory).
    static constexpr int MAX_EXPANSIONS = 1024;

    CAgreementPart(CTextDatabase* database, const std::string& key, const std::string& name)
        : m_database(database), m_key(key), m_name(name) {}
    std::unique_ptr<CTextPart> Clone() const override;
    std::string GetText(const CTextArguments& arguments, const CTextContext& context) const override;
    std::string ToSource() const override { return "$" + m_key + "#" + m_name + "$"; }

private:
    CTextDatabase* m_database;
    std::string m_key;
    std::string m_name;
};

// A compiled template: the ordered parts of one text variant, owned. Copies are deep.
class CCompiledText {
public:
    explicit CCompiledText(CTextDatabase* database) : m_database(database) {}
    CCompiledText(const CCompiledText& other);
    CCompiledText& operator=(const CCompiledText& other);
    ~CCompiledText();

    // Appends a part and takes it over.
    void AddPart(std::unique_ptr<CTextPart> part) { m_parts.push_back(std::move(part)); }
    // The texts of all parts, in order, for the arguments in the context.
    std::string Render(const CTextArguments& arguments, const CTextContext& context) const;
    // The template form of all parts, in order.
    std::string ToSource() const;

    const std::vector<std::unique_ptr<CTextPart>>& GetParts() const { return m_parts; }
    CTextDatabase* GetDatabase() const { return m_database; }

private:
    CTextDatabase* m_database;
    std::vector<std::unique_ptr<CTextPart>> m_parts;
};

// Compiles a template into its parts for the database (see the template syntax at the definition).
std::unique_ptr<CCompiledText> CompileTextTemplate(const std::string& text, CTextDatabase* database);

// A formatted argument part when the format begins with "%"; else a literal "UNKNOWN TEXT FORMAT".
std::unique_ptr<CTextPart> CreateTextPart(const std::string& name, const std::string& format);

// The tag words of the grammar's non-zero number, gender and case, in this order, joined with "|".
std::string GrammarToString(const CTextContext& grammar);
