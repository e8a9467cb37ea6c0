// The engine exceptions.
#include "brennagardlib/core/exception.h"

#include <gtest/gtest.h>

TEST(ExceptionTest, DescriptionText) {
    const struct {
        int line;
        const char* file;
        const char* description;
        const char* text;
    } cases[] = {
        {12, "discfile", "Could not open file: x",
         "Exception in: discfile, line: 12. Description: Could not open file: x"},
        {-3, "/full/path/com.cpp", "", "Exception in: /full/path/com.cpp, line: -3. Description: "},
    };
    // The text is put together from the fields as given: a negative line is printed with its sign,
    // a path is not shortened, and an empty description leaves the trailing space.
    for (const auto& c : cases) {
        EXPECT_EQ(CFileException(c.line, c.file, c.description).GetDescription(), c.text);
    }
}

TEST(ExceptionTest, HandlersSelectByClassAndCopiesKeepFields) {
    bool caughtAsFile = false;
    try {
        // The inner handler must not match, which holds as long as the clock exception is not
        // derived from the file exception. If it did match, the outer handler would be skipped, so
        // the flag is checked after both blocks.
        try {
            throw CClockException(5, "highprefwinclock", "Clock rate is zero!");
        } catch (const CFileException&) {
            caughtAsFile = true;
        }
    } catch (const CClockException& e) {
        CClockException copy(e);
        EXPECT_EQ(copy.GetLine(), 5);
        EXPECT_EQ(copy.GetFile(), "highprefwinclock");
        EXPECT_EQ(copy.GetDescriptionText(), "Clock rate is zero!");
    }
    EXPECT_FALSE(caughtAsFile);
}
