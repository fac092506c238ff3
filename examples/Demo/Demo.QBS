<?xml version="1.0" encoding="GB2312"?>
<InstallProject>
<Version>Quillbundle5.40</Version>
<Task ID="2401" Type="DataSetting" IsExec="0">
<SubTask ID="10001" Type="GetAllVar">
<ProjectName>Demo</ProjectName>
<InstallPath>[Program Files]\Demo</InstallPath>
<CompanyDesc>Quillbundle Examples</CompanyDesc>
<ProductVersion>1.0</ProductVersion>
<DiskSize>671088640</DiskSize>
<AdPicture></AdPicture>
<TopFramePicture></TopFramePicture>
<OutPutPath></OutPutPath>
<ProvideForInstall></ProvideForInstall>
<AppFileIcon>demo.ico</AppFileIcon>
<Language>804,404,409</Language>
</SubTask>
</Task>
<Task ID="2002" Type="ShowDialogBox" IsExec="1">
<SubTask ID="10001" Type="ShowBitmap">
<PosX>0</PosX>
<PosY>0</PosY>
<File></File>
</SubTask>
<SubTask ID="10002" Type="GetValue">
<Description>|WelcomeWndDesc1||ProjectName||WelcomeWndDesc2|</Description>
<Description>|WelcomeWndDesc3|</Description>
<Description>|WelcomeWndDesc4|</Description>
</SubTask>
<SubTask ID="10003" Type="Options">
<IsShow>1</IsShow>
</SubTask>
</Task>
<Task ID="2003" Type="ShowDialogBox" IsExec="0">
<SubTask ID="10001" Type="ShowTopFrame">
<Subject>|ReadSoftDocSubject|</Subject>
<Description>|ReadSoftDocDesc|</Description>
</SubTask>
<SubTask ID="10002" Type="ShowSoftDoc">
<FileType>S</FileType>
<File>licence.htm</File>
</SubTask>
<SubTask ID="10003" Type="Options">
<IsShow>1</IsShow>
</SubTask>
</Task>
<Task ID="2004" Type="ShowDialogBox" IsExec="0">
<SubTask ID="10001" Type="ShowTopFrame">
<Subject>|ShowReadmeSubject|</Subject>
<Description>|ShowReadmeDesc|</Description>
</SubTask>
<SubTask ID="10002" Type="ShowReadme">
<FileType>S</FileType>
<File>readme.htm</File>
</SubTask>
<SubTask ID="10003" Type="Options">
<IsShow>1</IsShow>
</SubTask>
</Task>
<Task ID="2006" Type="ShowDialogBox" IsExec="1">
<SubTask ID="10001" Type="ShowTopFrame">
<Subject>|ProgramFolderSubject|</Subject>
<Description>|ProgramFolderDesc|</Description>
</SubTask>
<SubTask ID="10002" Type="GetValue">
<Description>|ProgramFolderDesc2|</Description>
<Description>|ProgramFolderDesc3|</Description>
</SubTask>
<SubTask ID="10003" Type="Options">
<IsShow>1</IsShow>
</SubTask>
</Task>
<Task ID="2007" Type="ShowDialogBox" IsExec="1">
<SubTask ID="10001" Type="ShowTopFrame">
<Subject>|ChangePathSubject|</Subject>
<Description>|ChangePathDesc|</Description>
</SubTask>
<SubTask ID="10002" Type="GetValue">
<Description>|ChangePathDesc2|</Description>
<Description>|ChangePathFreeSpaceDesc1|</Description>
<Description>|ChangePathFreeSpaceDesc2|</Description>
<Description>|ChangePathSoftSizeDesc1|</Description>
<Description>|ChangePathSoftSizeDesc2|</Description>
</SubTask>
<SubTask ID="10003" Type="Options">
<IsShow>1</IsShow>
</SubTask>
</Task>
<Task ID="2008" Type="ShowDialogBox" IsExec="1">
</Task>
<Task ID="2009" Type="ShowDialogBox" IsExec="0">
<SubTask ID="10001" Type="ShowTopFrame">
<Subject>|ShowFinishOneSubject|</Subject>
<Description>|ShowFinishOneDesc|</Description>
</SubTask>
<SubTask ID="10002" Type="GetValue">
<Description>|ShowFinishOneDesc2|</Description>
<Description>|ShowFinishOneDesc3|</Description>
<Description>|ShowFinishOneDesc4|</Description>
<Description>|ShowFinishOneDesc5|</Description>
</SubTask>
<SubTask ID="10003" Type="Options">
<IsShow>0</IsShow>
</SubTask>
</Task>
<Task ID="2010" Type="ShowDialogBox" IsExec="1">
<SubTask ID="10001" Type="ShowTopFrame">
<Subject>|ShowFinishTwoSubject|</Subject>
<Description>|ShowFinishTwoDesc|</Description>
</SubTask>
<SubTask ID="10002" Type="GetValue">
<PosX>50</PosX>
<PosY>100</PosY>
<Description>|ShowFinishTwoDesc2|</Description>
</SubTask>
<SubTask ID="10003" Type="Options">
<IsShow>1</IsShow>
</SubTask>
</Task>
<Task ID="2402" Type="DataSetting" IsExec="0">
<SubTask ID="10001" Type="GetAllVar">
<PathDesc>[InstallDir]</PathDesc>
<PathValue>payload</PathValue>
<PathDesc>[Windows Directory]</PathDesc>
<PathValue></PathValue>
<PathDesc>[Windows Directory]\Fonts</PathDesc>
<PathValue></PathValue>
<PathDesc>[System Directory]</PathDesc>
<PathValue></PathValue>
<PathDesc>[Desktop Directory]</PathDesc>
<PathValue></PathValue>
<PathDesc>[Program Files]</PathDesc>
<PathValue></PathValue>
</SubTask>
</Task>
<Task ID="2403" Type="DataSetting" IsExec="0">
<SubTask ID="10001" Type="GetValue">
<ComList></ComList>
</SubTask>
</Task>
<Task ID="2404" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2405" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2406" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2407" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2414" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2413" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2408" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2409" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2415" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2410" Type="DataSetting" IsExec="0">
<SubTask ID="10001" Type="GetValue">
<CreateUnInstall1>1</CreateUnInstall1>
<CreateUnInstall2>0</CreateUnInstall2>
<UnInstallEx></UnInstallEx>
</SubTask>
</Task>
<Task ID="2411" Type="DataSetting" IsExec="0">
</Task>
<Task ID="2412" Type="ExtractFiles" IsExec="0">
<SubTask ID="10001" Type="FolderList">
</SubTask>
<SubTask ID="10002" Type="FileList">
</SubTask>
</Task>
</InstallProject>
