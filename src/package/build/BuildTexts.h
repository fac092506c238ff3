// The build's message texts: the interface text of a Message key, or a built-in English sentence when it is
// missing.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// Message keys of the build.
inline constexpr const char* kMsgNeedCompany = "NeedInputCompanyName";
inline constexpr const char* kMsgNeedLanguage = "NeedSelectSupportLanguage";
inline constexpr const char* kMsgCreatePackageError = "CreatePackageError";
inline constexpr const char* kMsgNeedBindDir = "NeedBindDir";
inline constexpr const char* kMsgReadFileError0 = "ReadFileErrorDesc0";
inline constexpr const char* kMsgReadFileError1 = "ReadFileErrorDesc1";
inline constexpr const char* kMsgReadFileError2 = "ReadFileErrorDesc2";
inline constexpr const char* kMsgImportLanguageError = "ImportLanguageError";
inline constexpr const char* kMsgStartBuild = "StartBuildPackage";
inline constexpr const char* kMsgCancelBuild = "CancelBuild";
inline constexpr const char* kMsgBuilding1 = "BuildingDesc1";
inline constexpr const char* kMsgBuilding2 = "BuildingDesc2";
inline constexpr const char* kMsgRunApp = "RunAppButtonDesc";
inline constexpr const char* kMsgBuildFinished = "BuildPackageFinished";
inline constexpr const char* kMsgErrorCaption = "Error";
inline constexpr const char* kMsgDefaultTitle = "DefaultTitle";
// Keys of failures the build reports beyond those above.
inline constexpr const char* kMsgWritePackageError = "WritePackageError";
inline constexpr const char* kMsgDiskSizeError = "DiskSizeError";
inline constexpr const char* kMsgInvalidSourceName = "InvalidSourceName";
inline constexpr const char* kMsgSourceKindError = "SourceKindError";
inline constexpr const char* kMsgSourceFolderError = "SourceFolderError";
inline constexpr const char* kMsgFolderLoopError = "FolderLoopError";
inline constexpr const char* kMsgProjectNameError = "ProjectNameError";
inline constexpr const char* kMsgSaveProjectFirst = "SaveProjectFirst";
inline constexpr const char* kMsgSaveTempError = "SaveTempProjectError";
inline constexpr const char* kMsgInvalidTarget = "InvalidTargetError";
inline constexpr const char* kMsgSameTarget = "SameTargetError";
inline constexpr const char* kMsgSameFolder = "SameFolderError";
inline constexpr const char* kMsgSourceIsFolder = "SourceIsFolderError";
inline constexpr const char* kMsgUnknownLanguage = "UnknownLanguageError";
inline constexpr const char* kMsgOwnOutputLeftOut = "OwnOutputLeftOut";
inline constexpr const char* kMsgSizeChanged = "SourceSizeChanged";
inline constexpr const char* kMsgSourceChanged = "SourceChangedError";
inline constexpr const char* kMsgNameTooLong = "NameTooLongError";
inline constexpr const char* kMsgProjectNameTooLong = "ProjectNameTooLong";
inline constexpr const char* kMsgStubPasswordError = "StubPasswordError";
inline constexpr const char* kMsgTooManyVolumes = "TooManyVolumesError";
inline constexpr const char* kMsgForeignVolumes = "ForeignVolumesError";
inline constexpr const char* kMsgSignError = "SignError";
inline constexpr const char* kMsgSignPassword = "SignPasswordPrompt";
// Who a refused target belongs to, put into kMsgInvalidTarget.
inline constexpr const char* kMsgTargetOfBoundFolder = "TargetOfBoundFolder";
inline constexpr const char* kMsgTargetOfComponent = "TargetOfComponent";
inline constexpr const char* kMsgTargetOfUninstallEx = "TargetOfUninstallEx";
inline constexpr const char* kMsgTargetOfStartMenu = "TargetOfStartMenu";
// The second line of a failure caused by one file or folder of a bound folder: the filter entry
// that would leave it out.
inline constexpr const char* kMsgExclusionHint = "ExclusionHint";
inline constexpr const char* kMsgExclusionHintBoth = "ExclusionHintBoth";
inline constexpr const char* kMsgDanglingLink = "DanglingLinkError";
// Signing failures, put into kMsgSignError.
inline constexpr const char* kMsgPasswordFileError = "PasswordFileError";
inline constexpr const char* kMsgSignerNotStarted = "SignerNotStarted";
inline constexpr const char* kMsgSignerFailed = "SignerFailed";
// A remark of the build: the project's icon could not go into the installer.
inline constexpr const char* kMsgIconNotPut = "IconNotPut";
inline constexpr const char* kMsgOutputFolderBusy = "OutputFolderBusy";
inline constexpr const char* kMsgOutputLeftoverError = "OutputLeftoverError";
inline constexpr const char* kMsgPublishError = "PublishError";
inline constexpr const char* kMsgCertificateExpired = "CertificateExpired";
inline constexpr const char* kMsgCertificateNotForCode = "CertificateNotForCode";
inline constexpr const char* kMsgPasswordFileReadable = "PasswordFileReadable";

// The Message text of `key`; the built-in English text when the loaded texts lack it.
std::string BuildText(std::string_view key);

// BuildText(key) with every "[1]" replaced by `insert`.
std::string BuildText(std::string_view key, std::string_view insert);
// BuildText(key) with every "[1]" replaced by `first` and every "[2]" by `second`.
std::string BuildText(std::string_view key, std::string_view first, std::string_view second);

// The Message key of a build failure or remark whose text, with its inserts, is the first line
// of `message` (as the current texts word it); empty when none is. `file` receives the file the
// message concerns when the key's insert names one, else the empty text.
std::string FindBuildTextKey(std::string_view message, std::string* file = nullptr);

// Shows a build message with the caption of `captionKey` (the default caption when empty).
void ShowBuildMessage(void* owner, const std::string& text, std::string_view captionKey = kMsgErrorCaption);

} // namespace qb
