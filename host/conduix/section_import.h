#pragma once
// CSectionImport: the import worker for line-based files. It owns a line
// reader; the number readers take blank-separated words from the current
// line (lengths as integers, angles in degrees).
#include "afx/basics.h"
#include "conduix/import.h"
#include "conduix/import_reader.h"
#include "figura/angle.h"

class CSectionImport : public CImport {
    DECLARE_RUNTIME_CLASS(CSectionImport)
public:
    explicit CSectionImport(CWnd* parent = nullptr);

    // Virtual operations added to the import's, in the host's slot order.
    virtual bool ReadLength(long& value);
    virtual bool ReadPoint(CPoint& point);
    virtual bool ReadRotation(CAngle& angle);
    // The sweep of an arc; positive tells its direction (counter-clockwise when true).
    virtual bool ReadArcAngle(CAngle& angle, bool& positive);
    virtual bool ReadArcAngle(CAngle& angle);

    // Opens the reader on the path (checkOnly or not) and hands back the
    // design's own template; subclasses test the file's content.
    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override;
    void Close() override;
    using CImport::SetRange;
    // The progress range is the file's length.
    void SetRange() override;
    int GetLineNumber() override;
    CImportReader* GetReader() override { return &m_Reader; }

    // Takes the next line as the current one; false at the end of the file.
    bool NextLine();
    const CString& ReadLine() const { return m_Reader.GetLine(); }
    // The next word of the current line without taking it; false when the line holds no more.
    bool Peek(CString& word);
    // Shows the reader's position as progress.
    void SetPos();

protected:
    bool ReadWord(CString& word);
    CImportReader m_Reader;
    int m_Cursor = 0;
};
