// The engine exceptions.
#include "brennagardlib/core/exception.h"

// Joins the stored file, line and description into one readable message.
std::string CException::GetDescription() const {
    return "Exception in: " + m_file + ", line: " + std::to_string(m_line) +
           ". Description: " + m_description;
}
