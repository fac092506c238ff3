// What a prefix holds at one moment: the files and folders of its drive C and its registry,
// and what changed between two such moments.
#pragma once

#include "cli/try/RegistryHive.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qb::cli {

struct FileState
{
    std::string windowsPath; // C:\...
    bool folder = false;
    std::uint64_t size = 0;
    std::int64_t changeTime = 0; // status change time in ns: a program can set the write time, not this
};

struct PrefixSnapshot
{
    std::map<std::string, FileState> files; // by upper-case Windows path
    RegistryHive registry;
};

// Reads drive C (without the folder `skipFolder` below it, a Windows path) and the registry
// files of `prefix`. False, with `error` set, when the registry cannot be read.
bool TakeSnapshot(const std::string& prefix, const std::string& skipFolder, PrefixSnapshot& snapshot,
                  std::string* error = nullptr);

struct RegistryChange
{
    std::string key;
    std::string name; // value name; empty with `wholeKey`
    std::string data; // the new data; empty when removed
    bool wholeKey = false;
};

struct SnapshotDiff
{
    std::vector<FileState> filesAdded;           // new or changed files and new folders
    std::vector<FileState> filesRemoved;         // files and folders gone
    std::vector<RegistryChange> registryAdded;   // new keys, new or changed values
    std::vector<RegistryChange> registryRemoved; // keys and values gone
};

// The changes from `before` to `after`, without what wine itself changes in any run (its own
// settings, device and font lists, host fonts).
SnapshotDiff CompareSnapshots(const PrefixSnapshot& before, const PrefixSnapshot& after);

// True for a key (empty `name` and `data`) or value that wine maintains by itself.
bool IsWineOwnRegistry(const std::string& keyId, const std::string& name, const std::string& data);

} // namespace qb::cli
