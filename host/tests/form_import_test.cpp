// The form reader: tokens, quotes, walking nested forms with items, marks,
// number reading, and the structure errors that end a read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/file.h"
#include "conduix/form_import.h"

namespace {

// Every word of a form and of its nested forms, as "keyword:word" lines.
void Walk(CFormItem& item, std::vector<std::string>& out) {
    // Read stops at a nested form or at the end of this one, so a form's own words are listed
    // before its children.
    CString word;
    while (item.Read(word)) out.push_back(item.GetKeyword().str() + ":" + word.str());
    // The caller owns the item OpenNext returns, and null means that no further form follows.
    while (std::unique_ptr<CFormItem> child{item.OpenNext()}) {
        out.push_back("(" + child->GetKeyword().str());
        Walk(*child, out);
        child->Close();
        out.push_back(")");
    }
}

std::vector<std::string> WalkText(const std::string& text) {
    CFormImportReader reader;
    reader.OpenText(text);
    // An item built straight on the reader stands outside the forms, so its OpenNext hands out the
    // outermost ones.
    CFormItem top(&reader);
    std::vector<std::string> out;
    Walk(top, out);
    return out;
}

TEST(FormImportReader, WalksNestedFormsWithWordsBeforeAndBetweenThem) {
    const std::vector<std::string> expected = {"(a", "a:1", "a:2", "(b", "b:x", ")", "(c", ")", ")"};
    // Words after a nested form are not handed out: Read stops at the first '('.
    EXPECT_EQ(WalkText("(a 1 2 (b x) (c))"), expected);
    // Tabs and line ends part words as blanks do, and a parenthesis ends a word without a blank
    // before it, as in "2(b".
    EXPECT_EQ(WalkText("  (a\n1\t2(b x)(c)\r\n)\n"), expected);
}

TEST(FormImportReader, QuotedTokensKeepBlanksAndParenthesesAndLoseTheirQuotes) {
    CFormImportReader reader;
    // The token "" is a real word: Read returns true and gives an empty string. The end of a form
    // must therefore be told from the return value, not from an empty word.
    reader.OpenText("(net \"A (1) B\" \"\" plain)");
    CFormItem top(&reader);
    ASSERT_TRUE(top.Open("NET"));
    CString word;
    ASSERT_TRUE(top.Read(word));
    EXPECT_EQ(word, "A (1) B");
    ASSERT_TRUE(top.Read(word));
    EXPECT_EQ(word, "");
    ASSERT_TRUE(top.Read(word));
    EXPECT_EQ(word, "plain");
    EXPECT_FALSE(top.Read(word));
}

TEST(FormImportReader, TheStringQuoteFormChangesTheQuoteCharacter) {
    // The character after string_quote is taken as it stands, even the quote itself.
    EXPECT_EQ(WalkText("(parser (string_quote \") (x \"a b\"))"),
              (std::vector<std::string>{"(parser", "(string_quote", "string_quote:\"", ")", "(x", "x:a b", ")", ")"}));
    // With ' as the quote character, a double quote is an ordinary one and stays in the word.
    EXPECT_EQ(WalkText("(parser (string_quote ') (x 'a \"b' c))"),
              (std::vector<std::string>{"(parser", "(string_quote", "string_quote:'", ")", "(x", "x:a \"b", "x:c", ")",
                                        ")"}));
}

TEST(FormItem, OpenSkipsOtherFormsAndComparesWithoutCase) {
    CFormImportReader reader;
    // Open passes over the whole pcb form, including the session nested in it, so the name read
    // below is s2 and not s1. From then on top stands for the form it opened.
    reader.OpenText("(pcb x (session s1)) (Session s2 (routes))");
    CFormItem top(&reader);
    ASSERT_TRUE(top.Open("session"));
    EXPECT_TRUE(top == "SESSION");
    EXPECT_FALSE(top == "sessions");
    CString name;
    ASSERT_TRUE(top.Read(name));
    EXPECT_EQ(name, "s2");
    std::unique_ptr<CFormItem> child(top.OpenNext());
    ASSERT_TRUE(child);
    EXPECT_TRUE(*child == "routes");
    child->Close();
    EXPECT_FALSE(top.OpenNext());
    top.Close();
    EXPECT_EQ(reader.GetDepth(), 0);

    // Running out of forms at the outermost level makes Open return false; it is no structure
    // error.
    CFormImportReader other;
    other.OpenText("(routes (x))");
    CFormItem item(&other);
    EXPECT_FALSE(item.Open("session"));
}

TEST(FormItem, AParentGoesOnAfterAChildLeftOpen) {
    CFormImportReader reader;
    // When top is asked for its next form, the reader stands inside c, two levels further down. It
    // has to pass over "2))" to reach d.
    reader.OpenText("(a (b 1 (c 2)) (d 3))");
    CFormItem top(&reader);
    ASSERT_TRUE(top.Open("a"));
    std::unique_ptr<CFormItem> b(top.OpenNext());
    ASSERT_TRUE(b);
    CString word;
    ASSERT_TRUE(b->Read(word));
    std::unique_ptr<CFormItem> c(b->OpenNext());
    ASSERT_TRUE(c);
    // Neither b nor c is closed: the parent's next form is still d.
    std::unique_ptr<CFormItem> d(top.OpenNext());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetKeyword(), "d");
    ASSERT_TRUE(d->Peek(word));
    EXPECT_EQ(word, "3");
    // The left form hands out nothing more.
    EXPECT_FALSE(c->Read(word));
    EXPECT_FALSE(c->OpenNext());
}

TEST(FormItem, AnItemLeftOpenIsOverOnceASiblingTakesItsPlace) {
    CFormImportReader reader;
    // b and c are both children of a, so depth alone cannot tell which of them is current. Opening
    // c passes over the unread rest of b.
    reader.OpenText("(a (b 1 (x)) (c 2 (y)))");
    CFormItem top(&reader);
    ASSERT_TRUE(top.Open("a"));
    std::unique_ptr<CFormItem> b(top.OpenNext());
    std::unique_ptr<CFormItem> c(top.OpenNext());
    ASSERT_TRUE(b && c);
    CString word;
    // b stands at c's depth but is not c: it hands out none of c's words or forms.
    EXPECT_FALSE(b->Read(word));
    EXPECT_FALSE(b->OpenNext());
    // Closing an item that is already over must not move the reader, or the word and form of c
    // read below would be lost.
    b->Close();
    ASSERT_TRUE(c->Read(word));
    EXPECT_EQ(word, "2");
    std::unique_ptr<CFormItem> y(c->OpenNext());
    ASSERT_TRUE(y);
    EXPECT_EQ(y->GetKeyword(), "y");
}

TEST(FormItem, PeekLooksWithoutTaking) {
    CFormImportReader reader;
    reader.OpenText("(path top 10 (x))");
    CFormItem top(&reader);
    ASSERT_TRUE(top.Open("path"));
    CString word;
    ASSERT_TRUE(top.Peek(word));
    EXPECT_EQ(word, "top");
    ASSERT_TRUE(top.Read(word));
    EXPECT_EQ(word, "top");
    EXPECT_TRUE(top.Read(word));
    // The next token is a parenthesis, not a word, so Peek returns false although the form has not
    // ended.
    EXPECT_FALSE(top.Peek());
    // Next comes "(x)": a form starts; after it, this form ends.
    EXPECT_TRUE(reader.IsFormStart());
    EXPECT_FALSE(reader.IsFormEnd());
    std::unique_ptr<CFormItem> x(top.OpenNext());
    ASSERT_TRUE(x);
    x->Close();
    EXPECT_TRUE(reader.IsFormEnd());
    EXPECT_FALSE(reader.IsFormStart());
}

TEST(FormImportReader, MarksBringTheReaderBack) {
    CFormImportReader reader;
    reader.OpenText("(routes (resolution mil 10))");
    // The mark is taken before anything is read. Going back to it undoes the opening of routes, so
    // a fresh item finds that form again.
    CFormImportReader::Mark mark = reader.GetMark();
    CFormItem probe(&reader);
    ASSERT_TRUE(probe.Open("routes"));
    reader.SetMark(mark);
    CFormItem top(&reader);
    std::unique_ptr<CFormItem> routes(top.OpenNext());
    ASSERT_TRUE(routes);
    EXPECT_EQ(routes->GetKeyword(), "routes");
}

// The error is compared as a whole, with the line number where the reader stopped. bySkipping
// picks the way in: Open when set, Walk otherwise.
struct BrokenCase {
    const char* name;
    std::string text;
    const char* error;
    bool bySkipping = false;  // met by Open passing over other forms
};

TEST(FormImportReader, BrokenStructureRaisesAFileErrorThatSaysWhatAndWhere) {
    const std::vector<BrokenCase> cases = {
        {"left open", "(session s\n (routes (network_out", "the file ends inside a form (line 2)"},
        {"stray close", "(a) )", "a ')' stands outside every form (line 1)"},
        {"open quote", "(a\n\"unended)", "a quoted token is not closed (line 2)"},
        {"too deep", std::string(CFormImportReader::kMaxDepth + 1, '(') + "x", "forms are nested too deeply (line 1)"},
        {"too deep while skipping", "(a " + std::string(CFormImportReader::kMaxDepth + 5, '('),
         "forms are nested too deeply (line 1)", true},
        {"left open while skipping", "(a (b (c", "the file ends inside a form (line 1)", true},
    };
    for (const BrokenCase& c : cases) {
        CFormImportReader reader;
        reader.OpenText(c.text);
        CFormItem top(&reader);
        std::vector<std::string> out;
        if (c.bySkipping)
            EXPECT_THROW(top.Open("other"), CFileException) << c.name;
        else
            EXPECT_THROW(Walk(top, out), CFileException) << c.name;
        // The reader still holds the message after the exception has been caught.
        EXPECT_EQ(reader.GetError(), c.error) << c.name;
    }
}

TEST(FormImportReader, NestingUpToTheBoundIsRead) {
    const int depth = CFormImportReader::kMaxDepth;
    std::string text;
    // Builds "(f0 (f1 (f2 " and so on, exactly kMaxDepth forms deep. One more level is the "too
    // deep" case above.
    for (int i = 0; i < depth; ++i) text += "(f" + std::to_string(i) + " ";
    text += std::string(depth, ')');
    CFormImportReader reader;
    reader.OpenText(text);
    CFormItem top(&reader);
    std::vector<std::string> out;
    ASSERT_NO_THROW(Walk(top, out));
    // No form has words, so Walk adds two entries for each: the opening and the ")".
    EXPECT_EQ(out.size(), 2u * depth);
    EXPECT_EQ(reader.GetDepth(), 0);
}

TEST(FormImportReader, BinaryBytesAreTokensLikeAnyOther) {
    std::string text = "(session \x01\xff\x7f";
    // The zero byte is appended on its own because a string literal turned into a std::string ends
    // at the first one.
    text += '\0';
    text += "x (routes))";
    CFormImportReader reader;
    reader.OpenText(text);
    CFormItem top(&reader);
    ASSERT_TRUE(top.Open("session"));
    // The words were not read; OpenNext passes over the odd bytes to the next form.
    std::unique_ptr<CFormItem> child(top.OpenNext());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetKeyword(), "routes");
}

// A form import that reads from a text, for the number readers.
class TextImport : public CFormImport {
public:
    // The reader needs its text before the item can open "v". m_Reader is declared ahead of m_Top,
    // so it is destroyed after the item that points to it.
    explicit TextImport(const std::string& text) {
        m_Reader.OpenText(text);
        m_Top = std::make_unique<CFormItem>(&m_Reader);
        m_Top->Open("v");
    }
    CFormImportReader* GetFormReader() override { return &m_Reader; }
    CFormItem* Form() { return m_Top.get(); }

private:
    CFormImportReader m_Reader;
    std::unique_ptr<CFormItem> m_Top;
};

TEST(FormImport, NumbersAreReadWholeOrRefused) {
    // Each call takes one word, so the order of the calls follows the order in the text. An
    // exponent is accepted: 1e3 is read as the length 1000.
    TextImport good("(v 12 -3.5 +7 1e3 on)");
    EXPECT_EQ(good.ReadInteger(good.Form()), 12);
    EXPECT_DOUBLE_EQ(good.ReadDouble(good.Form()), -3.5);
    EXPECT_EQ(good.ReadLength(good.Form()), 7);
    EXPECT_EQ(good.ReadLength(good.Form()), 1000);
    EXPECT_TRUE(good.ReadBool(good.Form()));

    // The refusals in turn: no word, letters after the number, values that are not finite, one too
    // large for a double, a doubled sign, and a form where a word should be. Each also has to
    // leave an error text.
    for (const char* text : {"(v)", "(v 12x)", "(v nan)", "(v inf)", "(v 1e400)", "(v --1)", "(v (x))"}) {
        TextImport bad(text);
        EXPECT_THROW(bad.ReadDouble(bad.Form()), CFileException) << text;
        EXPECT_FALSE(bad.GetFormError().IsEmpty()) << text;
    }
    // A fraction is refused, not rounded, and 3e9 lies beyond the 32-bit limit of 2147483647.
    for (const char* text : {"(v 1.5)", "(v 3e9)", "(v -3e9)"}) {
        TextImport bad(text);
        EXPECT_THROW(bad.ReadInteger(bad.Form()), CFileException) << text;
    }
    // 1e12 is a valid double but too large for a length.
    TextImport far("(v 1e12)");
    EXPECT_THROW(far.ReadLength(far.Form()), CFileException);
}

}  // namespace
