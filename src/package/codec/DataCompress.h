// The compression component: compresses one input file per StartCompress and hands the
// compressed stream, in order, to a write callback, then signals completion once.
#pragma once

#include "platform/NativeFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qb {

// Receives compressed bytes; must take all of them, set *accepted to count and give true.
using CompressWriteCallBack = bool (*)(void* context, const std::uint8_t* bytes, std::uint32_t count,
                                       std::uint32_t* accepted);
// Called exactly once per StartCompress, after the last write, also for empty input.
using CompressCompleteCallBack = void (*)(void* context);

class TCCSuperDataCompress
{
public:
    TCCSuperDataCompress();
    // Cancels a running compression and waits for its completion callback; not from a callback.
    ~TCCSuperDataCompress();
    TCCSuperDataCompress(const TCCSuperDataCompress&) = delete;
    TCCSuperDataCompress& operator=(const TCCSuperDataCompress&) = delete;

    // The 32-bit password the stream is scrambled with (the installer uses the same one).
    void SetPass(std::uint32_t password);
    // The deflate level (1 to 12; values outside are taken as the nearest end).
    void SetLevel(int level);
    // The password and the level that the next StartCompress will use.
    std::uint32_t GetPass() const;
    int GetLevel() const;
    // The source file, positioned at its start; borrowed, never closed here.
    void SetInFileHandle(NativeFileHandle handle);
    // The data file the packager has open; kept for the interface, never written here.
    void SetOutFileHandle(NativeFileHandle handle);
    void SetWriteCallBack(CompressWriteCallBack callBack, void* context = nullptr);
    void SetCompressCompleteCallBack(CompressCompleteCallBack callBack, void* context = nullptr);
    // Compresses the current input into the stream laid out in build/ChunkFormat.h. Returns
    // before the work is done: the callbacks come from a thread of the component. Waits first
    // for a previous run to end, so it must not be called from a callback.
    void StartCompress();
    // Asks a running compression to stop early; the completion callback still comes once and
    // the run counts as failed.
    void CancelCompress();

    // Blocks until the last StartCompress has ended and its completion callback has returned.
    // Must not be called from a callback.
    void WaitForCompress();

    // The outcome of the last StartCompress, valid once its completion callback has come:
    // true when the whole input was read to its end and every byte of the stream was accepted
    // by the write callback. False while running, after a read error (a vanished or unreadable
    // input), a refused write, a cancel or when no input or write callback was set; the stream
    // delivered so far is then incomplete and must not be used.
    bool LastCompressSucceeded() const;
    // Bytes read from the input and bytes given to the write callback by the last run.
    std::uint64_t LastInputSize() const;
    std::uint64_t LastOutputSize() const;
    // Why the last run failed; empty after a success.
    std::string LastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qb
