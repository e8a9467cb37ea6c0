// The engine exceptions: failures of the platform and of input and output.
#pragma once

#include <string>

// An engine exception: the thrower's source file and line and a description.
class CException {
public:
    CException(int line, const std::string& file, const std::string& description)
        : m_line(line), m_file(file), m_description(description) {}
    virtual ~CException() = default;

    // "Exception in: <file>, line: <line>. Description: <description>"
    virtual std::string GetDescription() const;

    int GetLine() const { return m_line; }
    const std::string& GetFile() const { return m_file; }
    const std::string& GetDescriptionText() const { return m_description; }

private:
    int m_line;
    std::string m_file;
    std::string m_description;
};

#define BRENNAGARD_EXCEPTION(name)                                              \
    class name : public CException {                                            \
    public:                                                                     \
        name(int line, const std::string& file, const std::string& description) \
            : CException(line, file, description) {}                            \
    }

BRENNAGARD_EXCEPTION(CFileException);
BRENNAGARD_EXCEPTION(CClockException);
BRENNAGARD_EXCEPTION(CThreadException);
BRENNAGARD_EXCEPTION(CComInitException);
BRENNAGARD_EXCEPTION(CChoiceException);
BRENNAGARD_EXCEPTION(CSoundException);
BRENNAGARD_EXCEPTION(CDatabaseException);

#undef BRENNAGARD_EXCEPTION
