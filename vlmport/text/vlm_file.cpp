/*
 * Keeps one file open for either reading or writing, and an open of either kind first lets go of
 * the file before it. Reading fills the window, unscrambles the new bytes in place and hands out
 * lines as views into it, which the public calls copy. Writing gathers text in m_pending and
 * scrambles it a block at a time. The scrambler runs on from one block to the next, so it is reset
 * on opening and must see each byte once, in file order.
 */
#include "vlm_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vlmport {

CVLMFile::CVLMFile() = default;

CVLMFile::~CVLMFile() { Abandon(); }

void CVLMFile::Abandon() {
    // As a plain file would on closing, what was written reaches the file.
    try {
        // The destructor comes through here, and an exception leaving a destructor would end the
        // program.
        if (m_writing) WritePending();
    } catch (const CFileException&) {
    }
    m_pending.clear();
    m_file.Abort();
}

bool CVLMFile::OpenRead(const CString& path) {
    Abandon();
    m_path = path;
    m_writing = false;
    m_windowOffset = 0;
    m_begin = m_scanned = m_end = 0;
    m_lineNumber = 0;
    m_atEnd = false;
    m_scrambler.Reset();
    if (!m_file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
    // A small file gets a window of its own size: clearing a full window for
    // every short file costs more than reading it.
    const std::int64_t length = m_file.GetLength();
    // A 300-byte file gets a 300-byte window. A length of 0 gets the full size, so the read below
    // still has room.
    m_window.resize(length > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(length, kWindowSize)) : kWindowSize);

    m_end = m_file.Read(m_window.data(), static_cast<unsigned>(m_window.size()));
    if (m_end == 0) {
        m_atEnd = true;
        m_scrambled = false;
        return true;
    }
    // The test needs the raw byte, so it comes before unscrambling. The marker still passes
    // through the scrambler, which keeps the bytes after it in step.
    m_scrambled = m_window[0] != kPlainMarker;
    if (m_scrambled) m_scrambler.Apply(m_window.data(), m_end);
    m_begin = m_scanned = 1;
    return true;
}

// Moves the unread bytes to the front, grows the window when one line fills
// it, and reads on, unscrambling the new bytes in file order.
void CVLMFile::FillWindow() {
    // Moving or resizing the window invalidates views handed out earlier. The offset grows by what
    // is dropped, so GetPosition gives the same answer before and after.
    if (m_begin > 0) {
        std::memmove(m_window.data(), m_window.data() + m_begin, m_end - m_begin);
        m_windowOffset += static_cast<std::int64_t>(m_begin);
        m_end -= m_begin;
        m_scanned -= m_begin;
        m_begin = 0;
    }
    // After the move, a full window holds nothing but one unfinished line. Doubling takes 64 KiB
    // to 128 KiB and so on; a line that fills the largest window raises invalidFile.
    if (m_end == m_window.size()) {
        if (m_window.size() >= kMaxLineLength) CFileException::Throw(CFileException::invalidFile, m_path);
        m_window.resize(std::min(m_window.size() * 2, kMaxLineLength));
    }
    const unsigned got = m_file.Read(m_window.data() + m_end, static_cast<unsigned>(m_window.size() - m_end));
    if (m_scrambled) m_scrambler.Apply(m_window.data() + m_end, got);
    m_end += got;
    // Only a read of no bytes counts as the end; a short read just leads to another one.
    if (got == 0) m_atEnd = true;
}

std::string_view CVLMFile::TakeLine(std::size_t end, std::size_t next) {
    std::string_view line(m_window.data() + m_begin, end - m_begin);
    m_begin = m_scanned = next;
    return line;
}

bool CVLMFile::NextLine(std::string_view& line) {
    if (!m_file.IsOpen() || m_writing) CFileException::Throw(CFileException::invalidFile, m_path);
    for (;;) {
        const char* from = m_window.data() + m_scanned;
        if (const void* found = std::memchr(from, '\n', m_end - m_scanned)) {
            const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - m_window.data());
            // The check against m_begin keeps an empty line from looking at the byte before it,
            // which at window offset 0 does not exist. For "ab\r\n" at offset 0, lf is 3, the line
            // ends at 2 and the next begins at 4.
            const std::size_t end = (lf > m_begin && m_window[lf - 1] == '\r') ? lf - 1 : lf;
            line = TakeLine(end, lf + 1);
            ++m_lineNumber;
            return true;
        }
        // Bytes already searched are not searched again after a refill, so a long line does not
        // get slower with each one.
        m_scanned = m_end;
        // A last line without an LF still counts, and keeps a trailing CR. A file that ends in an
        // LF gives no extra empty line.
        if (m_atEnd) {
            if (m_begin == m_end) return false;
            line = TakeLine(m_end, m_end);
            ++m_lineNumber;
            return true;
        }
        FillWindow();
    }
}

bool CVLMFile::ReadLine(std::string& line) {
    std::string_view view;
    if (!NextLine(view)) return false;
    line.assign(view);
    return true;
}

bool CVLMFile::ReadLine(CString& line) {
    std::string_view view;
    if (!NextLine(view)) return false;
    char* text = line.GetBufferSetLength(static_cast<int>(view.size()));
    if (!view.empty()) std::memcpy(text, view.data(), view.size());
    return true;
}

bool CVLMFile::OpenWrite(const CString& path) {
    Abandon();
    if (!m_file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return false;
    StartWriting(path);
    return true;
}

bool CVLMFile::OpenWrite(int fd, const CString& path) {
    Abandon();
    if (!m_file.OpenDescriptor(fd, path, CFile::modeWrite | CFile::typeBinary)) return false;
    StartWriting(path);
    return true;
}

// Leaves m_scrambled alone. OpenRead overwrites that flag, so on a reused object SetScrambled
// belongs after the reading and before this.
void CVLMFile::StartWriting(const CString& path) {
    m_path = path;
    m_writing = true;
    m_pending.clear();
    m_pending.reserve(kWriteBlock);
    m_scrambler.Reset();
    // Going through Write makes the marker byte 0 of the scrambled stream, where OpenRead expects
    // it.
    Write(std::string_view(&kPlainMarker, 1));
}

void CVLMFile::Write(std::string_view text) {
    if (!m_file.IsOpen() || !m_writing) CFileException::Throw(CFileException::invalidFile, m_path);
    m_pending.append(text);
    if (m_pending.size() >= kWriteBlock) WritePending();
}

void CVLMFile::WritePending() {
    if (m_pending.empty() || !m_file.IsOpen()) return;
    std::string block;
    // Emptying m_pending before the write means that a block whose write throws is not scrambled
    // and written again by Abandon.
    block.swap(m_pending);
    if (m_scrambled) m_scrambler.Apply(block.data(), block.size());
    // Blocks stay far below what one write takes; a huge single text goes in pieces.
    constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
    // A text of 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB, each small enough for the unsigned
    // count.
    for (std::size_t at = 0; at < block.size(); at += kLargestWrite)
        m_file.Write(block.data() + at, static_cast<unsigned>(std::min(kLargestWrite, block.size() - at)));
    block.clear();
    m_pending.swap(block);  // keeps the buffer for the next block
}

void CVLMFile::Close(bool deleteFile) {
    if (deleteFile) {
        m_pending.clear();
        // The file is let go before its removal, since some systems refuse to delete an open file.
        m_file.Abort();
        if (!m_path.IsEmpty()) std::remove(m_path);
        return;
    }
    // If this throws, the file stays open until the next open or the destructor.
    if (m_writing) WritePending();
    m_file.Close();
}

}  // namespace vlmport
