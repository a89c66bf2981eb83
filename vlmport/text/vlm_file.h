#pragma once
// CVLMFile: the byte and line layer of the transfer text. It reads a file
// line by line through a window, unscrambling it when its marker byte says
// so, and writes text through the scrambler, gathered into large blocks
// (writers hand over one token at a time).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "afx/file.h"
#include "afx/string.h"
#include "transfer_scrambler.h"

namespace vlmport {

class CVLMFile {
public:
    // Plain files begin with this byte; any other first byte means the file
    // is scrambled from byte 0 on, the marker included.
    static constexpr char kPlainMarker = '.';
    // Large enough that refilling it is rare next to the lines it holds.
    static constexpr std::size_t kWindowSize = std::size_t{1} << 16;
    // Written text is gathered up to this size before it is scrambled and
    // handed to the file.
    static constexpr std::size_t kWriteBlock = std::size_t{64} << 10;
    // A line may outgrow the window (the window grows with it), up to what a
    // CString can hold with room to spare.
    static constexpr std::size_t kMaxLineLength = std::size_t{1} << 30;

    CVLMFile();
    CVLMFile(const CVLMFile&) = delete;
    CVLMFile& operator=(const CVLMFile&) = delete;
    ~CVLMFile();

    // Reading: false when the file cannot be opened. The marker byte is
    // consumed here and decides whether the file is unscrambled.
    bool OpenRead(const CString& path);
    // One line without its LF (and a CR directly before the LF); false at
    // the end of the file.
    bool ReadLine(std::string& line);
    bool ReadLine(CString& line);

    // Writing: scrambled unless switched off before opening. Creates or
    // truncates the file and writes the marker; false when it cannot.
    void SetScrambled(bool scrambled) { m_scrambled = scrambled; }
    bool OpenWrite(const CString& path);
    // The same on a descriptor open for writing, which the file takes over;
    // when this fails the caller keeps it. `path` names it.
    bool OpenWrite(int fd, const CString& path);
    void Write(std::string_view text);

    bool IsOpen() const { return m_file.IsOpen(); }
    bool IsScrambled() const { return m_scrambled; }
    const CString& GetPath() const { return m_path; }
    std::int64_t GetLength() const { return m_file.GetLength(); }
    // The number of the line read last (from 1), 0 before the first.
    int GetLineNumber() const { return m_lineNumber; }
    // Bytes of the file taken by the lines read so far (the marker included).
    std::int64_t GetPosition() const { return m_windowOffset + static_cast<std::int64_t>(m_begin); }

    // Writes what is gathered and closes the file; a write error raises
    // CFileException. With deleteFile the file is removed and nothing is
    // raised. A writer dropped without Close still writes what it was given.
    void Close(bool deleteFile = false);

private:
    // The next line as a view into the window, valid until the next read.
    bool NextLine(std::string_view& line);
    void FillWindow();
    void StartWriting(const CString& path);
    void WritePending();
    // Lets go of the open file, writing what was gathered (errors ignored).
    void Abandon();
    std::string_view TakeLine(std::size_t end, std::size_t next);

    CFile m_file;
    CString m_path;
    bool m_scrambled = true;
    bool m_writing = false;
    CTransferScrambler m_scrambler;
    std::string m_pending;  // written text not yet handed to the file

    std::vector<char> m_window;
    std::int64_t m_windowOffset = 0;  // file offset of m_window[0]
    std::size_t m_begin = 0;          // start of the next line
    std::size_t m_scanned = 0;        // bytes from m_begin on known to hold no LF
    std::size_t m_end = 0;            // end of the data in the window
    bool m_atEnd = false;
    int m_lineNumber = 0;
};

}  // namespace vlmport
