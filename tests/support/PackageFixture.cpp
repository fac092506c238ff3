// Fixtures of the package tests.
#include "support/PackageFixture.h"

#include "common/ProgramDir.h"
#include "package/PackageLayout.h"
#include "package/build/BuildThread.h"
#include "package/codec/CompressSettings.h"
#include "package/codec/DataCompress.h"
#include "package/codec/RawInflater.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace qb::test {

// Fills a stub that starts with MZ with 0x90 bytes. It writes the 16-byte image header only when
// it fits wholly at iconAt, and the password place only when the whole slot fits at passwordAt;
// the default SIZE_MAX leaves the password place out.
std::string MakeStubBytes(size_t size, size_t iconAt, size_t passwordAt)
{
    std::string bytes = "MZ" + std::string(size - 2, '\x90');
    const char header[16] = {40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 8, 0};
    if (iconAt + 16 <= size)
        bytes.replace(iconAt, 16, header, 16);
    // Checking size - passwordAt after passwordAt < size cannot overflow, unlike passwordAt +
    // kStubPasswordSlotSize with SIZE_MAX.
    if (passwordAt < size && size - passwordAt >= kStubPasswordSlotSize) {
        std::uint8_t slot[kStubPasswordSlotSize];
        std::copy(std::begin(kStubPasswordMark), std::end(kStubPasswordMark), slot);
        PutLittleEndian(slot + kStubPasswordMarkSize, kDefaultCompressPassword, 4);
        bytes.replace(passwordAt, sizeof slot, reinterpret_cast<const char*>(slot), sizeof slot);
    }
    return bytes;
}

// Lays out the mark, then the uninstaller's size and its CRC-32, each as 4 little-endian bytes.
std::string CarriedUninstallerPlace(const std::string& uninstaller)
{
    std::uint8_t place[kCarriedUninstallerSlotSize];
    std::copy(std::begin(kCarriedUninstallerMark), std::end(kCarriedUninstallerMark), place);
    PutLittleEndian(place + kCarriedUninstallerMarkSize, uninstaller.size(), 4);
    PutLittleEndian(
        place + kCarriedUninstallerMarkSize + 4,
        ComputeCrc32(reinterpret_cast<const std::uint8_t*>(uninstaller.data()), uninstaller.size()), 4);
    return std::string(reinterpret_cast<const char*>(place), sizeof place);
}

// A 6-byte header and one 16-byte directory entry take 22 bytes, so the image begins at offset 22
// as the entry says. Its first 40 bytes (16 given bytes and 24 zeros) are followed by 2238 - 62 =
// 2176 fill bytes, making 22 + 2216 = 2238 in all.
std::string MakeIconBytes(char fill)
{
    std::string bytes("\0\0\1\0\1\0", 6);
    // Directory entry: 32 x 32, 0 (= 256) colours, 1 plane, 8 bits, 2216 bytes at offset 22.
    bytes += std::string("\x20\x20\0\0\1\0\x08\0\xA8\x08\0\0\x16\0\0\0", 16);
    bytes += std::string("\x28\0\0\0\x20\0\0\0\x40\0\0\0\1\0\x08\0", 16);
    bytes += std::string(24, '\0');
    bytes += std::string(2238 - bytes.size(), fill);
    return bytes;
}

// Each byte is the low 8 bits of a 32-bit state after three shift-and-xor steps, so the same seed
// always gives the same bytes.
std::string NoiseBytes(size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state);
    }
    return bytes;
}

// ASSERT_NE in a void function returns on failure, changing nothing. Only the first subtask of the
// type is touched: its first field of the type is set, or a field is appended; without such a
// subtask, a new one with ID 10001 is added.
void SetProjectValue(CInstallProject& project, const char* taskId, std::uint8_t subTaskType,
                     std::uint8_t fieldType, const std::string& value)
{
    CTask* task = project.FindTask(taskId);
    ASSERT_NE(task, nullptr) << taskId;
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        CSubTask* subTask = task->GetSubTask(s);
        if (subTask->GetType() != subTaskType)
            continue;
        for (size_t f = 0; f < subTask->GetFieldCount(); ++f) {
            if (subTask->GetField(f)->GetType() == fieldType) {
                subTask->GetField(f)->SetValue(value);
                return;
            }
        }
        subTask->AddField(fieldType, value);
        return;
    }
    CSubTask subTask;
    subTask.SetID("10001");
    subTask.SetType(subTaskType);
    subTask.AddField(fieldType, value);
    task->AddSubTask(subTask);
}

// Fields of the first subtask pair an ftPathDesc token with the ftPathValue after it, and f + 1 <
// count keeps that value in range; a new token gets a pair appended.
void BindFolder(CInstallProject& project, const std::string& token, const std::string& source)
{
    CTask* task = project.FindTask(kTaskBoundFolders);
    ASSERT_NE(task, nullptr);
    CSubTask* subTask = task->GetSubTask(0);
    for (size_t f = 0; f + 1 < subTask->GetFieldCount(); ++f) {
        if (subTask->GetField(f)->GetType() == ftPathDesc && subTask->GetField(f)->GetValue() == token) {
            subTask->GetField(f + 1)->SetValue(source);
            return;
        }
    }
    subTask->AddField(ftPathDesc, token);
    subTask->AddField(ftPathValue, source);
}

// The value goes to the first stGetValue subtask of the task; with none, one with ID 10001 is
// created to hold it.
void AddListValue(CInstallProject& project, const char* taskId, const std::string& value)
{
    CTask* task = project.FindTask(taskId);
    ASSERT_NE(task, nullptr) << taskId;
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        if (task->GetSubTask(s)->GetType() == stGetValue) {
            task->GetSubTask(s)->AddField(ftFile, value);
            return;
        }
    }
    CSubTask subTask;
    subTask.SetID("10001");
    subTask.SetType(stGetValue);
    subTask.AddField(ftFile, value);
    task->AddSubTask(subTask);
}

// Lays out the program, project, payload and output folders under the temporary folder, writes the
// program files and points the program folder at them before the project is made.
BuildFixture::BuildFixture()
{
    programDir = dir.File("program");
    projectPath = dir.File("project/Demo.QBS");
    payload = dir.File("project/payload");
    output = dir.File("out");
    stubBytes = MakeStubBytes();
    WriteFile(programDir + "/Setup.dll", stubBytes);
    WriteFile(programDir + "/Quil-UnInstall.exe", "uninstaller stand-in");
    WriteFile(programDir + "/TopFramePicture.bmp", "BM top frame");
    WriteFile(programDir + "/WelcomeWndPicture.bmp", "BM welcome");
    // The language list is written as UTF-16 and names the two ini files written next.
    WriteUtf16File(programDir + "/Config/Language.xml", "<?xml version=\"1.0\"?>\r\n<LanguageList>\r\n"
                                                        "<Language>804,Installer-804.ini</Language>\r\n"
                                                        "<Language>409,Installer-409.ini</Language>\r\n"
                                                        "</LanguageList>\r\n");
    WriteFile(programDir + "/Config/Installer-804.ini", "[804]\r\n");
    WriteFile(programDir + "/Config/Installer-409.ini", "[409]\r\n");
    std::filesystem::create_directories(output);
    std::filesystem::create_directories(payload);
    SetProgramDir(programDir);

    project.NewProject();
    project.SetProjectName("Demo");
    SetProjectValue(project, kTaskProperties, stGetAllVar, ftProjectName, "Demo");
    SetProjectValue(project, kTaskProperties, stGetAllVar, ftCompanyDesc, "Acme");
    SetProjectValue(project, kTaskProperties, stGetAllVar, ftLanguage, "409");
    SetProjectValue(project, kTaskProperties, stGetAllVar, ftOutPutPath, output);
    // The relative source payload matches the payload folder beside projectPath.
    BindFolder(project, SpecialFolderToken(sfInstallDir), "payload");
    project.SetFileName(projectPath);
}

// Clears the program folder set by the constructor, since that folder lies in the fixture's
// temporary folder.
BuildFixture::~BuildFixture()
{
    SetProgramDir("");
}

void BuildFixture::CarryUninstaller(const std::string& uninstaller)
{
    // Replacing exactly kCarriedUninstallerSlotSize bytes keeps the stub's size; with the default
    // 6000-byte stub, the place at 3000 lies clear of the image header at 1000.
    stubBytes.replace(3000, kCarriedUninstallerSlotSize, CarriedUninstallerPlace(uninstaller));
    WriteFile(programDir + "/Setup.dll", stubBytes);
}

void BuildFixture::WritePayload(const std::string& relative, const std::string& bytes)
{
    WriteFile(PayloadPath(relative), bytes);
}

BuildOptions DeflateBuildOptions()
{
    BuildOptions options;
    options.method = CompressMethod::Deflate;
    return options;
}

// A failed save is recorded by EXPECT_TRUE, but the build still runs. The job is reset and wired
// to this observer and to the fixture's cancel token. A failed PrepareBuild gives NotStarted;
// otherwise RunBuild runs on a separate build copy with a compressor set to Password() and
// deflateLevel.
BuildOutcome BuildFixture::Build(IBuildObserver* observer, BuildOptions options)
{
    std::string error;
    if (saveProject) {
        EXPECT_TRUE(project.Save(false, &error)) << error;
    }
    job = BuildJob{};
    job.observer = observer;
    job.cancel = &cancel;
    if (!PrepareBuild(project, options, nullptr, job))
        return BuildOutcome::NotStarted;
    TCCSuperDataCompress compressor;
    compressor.SetPass(Password());
    compressor.SetLevel(deflateLevel);
    CInstallProject buildCopy(true);
    return RunBuild(project, buildCopy, compressor, options, job, nullptr).outcome;
}

void BuildFixture::ReadPackage(CPackageReader& reader, CInstallProject& script,
                               std::vector<FileRecord>& records)
{
    std::string error;
    std::string text;
    // Each ASSERT returns from the method on failure, so readRecords and readShares change only
    // when the whole package was read.
    ASSERT_TRUE(reader.Open(Installer(), &error)) << error;
    ASSERT_TRUE(reader.ReadScript(text, Password(), &error)) << error;
    ASSERT_TRUE(ParseBuildScript(text, script, records, &error)) << error;
    readRecords = records;
    readShares = ShareRanges(records);
}

std::string BuildFixture::Unpack(CPackageReader& reader, const FileRecord& record)
{
    std::string bytes;
    std::string error;
    // Collects each piece in order; on a failed read, the bytes gathered so far are still
    // returned.
    auto take = [&bytes](const std::uint8_t* data, std::size_t count) {
        bytes.append(reinterpret_cast<const char*>(data), count);
        return true;
    };
    // Read as a member of its range (a solid block, or identical files), found among the
    // records of the latest ReadPackage.
    for (std::size_t i = 0; i < readRecords.size(); ++i) {
        const FileRecord& known = readRecords[i];
        // A record matches when target, position, length and flag all agree; its share is the one
        // at the same index.
        if (known.target == record.target && known.position == record.position &&
            known.length == record.length && known.flag == record.flag) {
            const bool ok = reader.ReadPackedMember(record, readShares[i], Password(), take, nullptr, &error);
            EXPECT_TRUE(ok) << record.target << ": " << error;
            return bytes;
        }
    }
    bool ok = reader.ReadPackedFile(record, Password(), take, nullptr, &error);
    EXPECT_TRUE(ok) << record.target << ": " << error;
    return bytes;
}

std::uint32_t BuildFixture::Password() const
{
    // Uses the fixture's own password when set, else the setting, so Build and the reads use the
    // same one.
    return password ? *password : GetCompressPassword();
}

// Lists only the direct entries of the output folder, sorted so tests can compare them as a list.
std::vector<std::string> BuildFixture::OutputFiles() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(output))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string BuildFixture::Messages() const
{
    std::string text;
    for (const MessageRequest& request : sink.shown)
        text += request.text + "\n";
    return text;
}

void RecordingObserver::SetStatus(const std::string& text)
{
    statuses.push_back(text);
    if (onStatus)
        onStatus(text);
}

void RecordingObserver::Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                                 std::uint64_t filesTotal)
{
    // Either done count falling below its last value sets the flag for good; totals are only
    // stored, and the first call compares against 0.
    if (bytesDone < lastBytes || filesDone < lastFiles)
        progressWentBack = true;
    lastBytes = bytesDone;
    lastBytesTotal = bytesTotal;
    lastFiles = filesDone;
    lastFilesTotal = filesTotal;
}

} // namespace qb::test
