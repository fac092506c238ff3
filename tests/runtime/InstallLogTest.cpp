// The install log's text and reading it back.
#include "runtime/InstallLog.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(InstallLogTest, FormatsAndReadsBack)
{
    CInstallLog log;
    log.SetProduct("Demo");
    log.SetLanguage("804");
    log.SetInstallDir("C:\\Program Files\\Demo");
    log.Add(CInstallLog::Kind::Folder, "C:\\Program Files\\Demo");
    log.Add({CInstallLog::Kind::File, "C:\\Program Files\\Demo\\a b.txt", 12345, 0x0A1B2C3D, {}});
    log.Add(CInstallLog::Kind::Kept, "C:\\Program Files\\Demo\\settings.ini");
    const std::string text = log.Format();
    EXPECT_EQ(text, "[Quillbundle install log]\r\nVersion=2\r\nProduct=Demo\r\nLanguage=804\r\n"
                    "InstallDir=C:\\Program Files\\Demo\r\nFolder=C:\\Program Files\\Demo\r\n"
                    "File=C:\\Program Files\\Demo\\a b.txt|12345|0A1B2C3D\r\n"
                    "Kept=C:\\Program Files\\Demo\\settings.ini\r\n");
    CInstallLog back;
    ASSERT_TRUE(back.Parse(text));
    EXPECT_EQ(back.Format(), text);
    EXPECT_EQ(back.GetEntries().size(), 3u);
    EXPECT_EQ(back.GetEntries()[1].crc32, 0x0A1B2C3Du);
}

TEST(InstallLogTest, RefusesOtherTexts)
{
    CInstallLog log;
    for (const char* text : {"", "[Quillbundle install log]\r\nVersion=3\r\n",
                             "[Quillbundle install log]\r\nVersion=1\r\nFile=C:\\a|x|00\r\n",
                             "[Quillbundle install log]\r\nVersion=1\r\nUnknown=1\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(log.Parse(text));
    }
}

} // namespace
} // namespace qb
