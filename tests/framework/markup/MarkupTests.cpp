// Mark-up labels: href values, tokens, layout and hit tests, mouse handling, and the forms'
// texts and warning details drawn by them with their links reaching the module.
#include "controls/FormWidgets.h"
#include "controls/MarkupStatic.h"
#include "core/ProjDocBase.h"
#include "forms/FormBuilder.h"
#include "forms/Module.h"
#include "QtApp.h"
#include "TempDir.h"
#include "TestHosts.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

QFont TestFont()
{
    TestApp(); // fonts need the application
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    return f;
}

QFont Underlined(QFont f)
{
    f.setUnderline(true);
    return f;
}

MarkupLayout Lay(const std::string& text, int width = 1000, int height = -1)
{
    return LayoutMarkup(text, TestFont(), Underlined(TestFont()), width, height);
}

std::vector<std::string> Texts(const MarkupLayout& l)
{
    std::vector<std::string> t;
    for (const auto& tok : l.tokens)
        t.push_back(tok.text.toStdString());
    return t;
}

int Advance(const QString& s)
{
    return QFontMetrics(TestFont()).horizontalAdvance(s);
}

int LineHeight()
{
    return QFontMetrics(TestFont()).height();
}

} // namespace

TEST(MarkupHref, QuotedAndUnquotedValues)
{
    struct Case {
        const char* tag; // from '<' up to the '>'
        const char* href;
    } cases[] = {
        {"<A HREF=\"ormix:PSC1\"", "ormix:PSC1"},
        {"<A HREF=ormix:GPT3", "ormix:GPT3"},                        // unquoted, up to the end of the tag
        {"<A HREF=ormix:GPT1 TARGET=x", "ormix:GPT1"},               // unquoted, up to the blank
        {"<a href = = \"ormix:X?two words\"", "ormix:X?two words"},  // blanks and '=' skipped; blanks kept inside quotes
        {"<A HREF=\"say \\\"hi\\\" now\"", "say \\\"hi\\\" now"},   // a quote after one backslash stays in
        {"<A HREF=\"dir\\\\\" TITLE=x", "dir\\\\"},                  // after two backslashes it ends the value
        {"<A HREF=\"no end", "no end"},                              // no closing quote: to the end of the tag
        {"<a HrEf=Ormix:MixedCase", "Ormix:MixedCase"},              // case kept
        {"<A NAME=anchor", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkupHref(c.tag), c.href) << c.tag;
}

TEST(MarkupTokens, BlanksWordsAndSingleCharacters)
{
    auto toks = [](const char* s) {
        std::vector<std::string> out;
        for (const QString& t : MarkupTokens(QString::fromUtf8(s)))
            out.push_back(t.toStdString());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(toks("Baud rate:  9600, ok"), (V{"Baud", " ", "rate", ":", "  ", "9600", ",", " ", "ok"}));
    EXPECT_EQ(toks("a-b/c\nd"), (V{"a", "-", "b", "/", "c", "\n", "d"}));
    // The eleven word characters besides letters and digits stay in one word.
    EXPECT_EQ(toks("it's \"(x)[y]{z}!._\""), (V{"it's", " ", "\"(x)[y]{z}!._\""}));
    EXPECT_EQ(toks("Größe"), (V{"Größe"}));
}

TEST(MarkupPlainText, TagsDroppedAndAnUnclosedTagEndsTheText)
{
    EXPECT_EQ(MarkupPlainText("See <A HREF=ormix:GPT3>GPT3</A> and <OVERLINE>RST</OVERLINE>."), "See GPT3 and RST.");
    EXPECT_EQ(MarkupPlainText("<B>kept</B> text <never shown"), "kept text ");
}

TEST(MarkupLayout, LinksOverlinesAndOtherTags)
{
    MarkupLayout l = Lay("Pin <OVERLINE>RST</OVERLINE> of <A HREF=ormix:GPT3>GPT3</A> is <b>on</b>");
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"Pin", " ", "RST", " ", "of", " ", "GPT3", " ", "is", " ", "on"}));
    ASSERT_EQ(l.links, std::vector<std::string>{"ormix:GPT3"});
    for (const MarkupToken& t : l.tokens) {
        EXPECT_EQ(t.overline, t.text == "RST") << t.text.toStdString();
        EXPECT_EQ(t.link, t.text == "GPT3" ? 0 : -1) << t.text.toStdString();
    }
    // One line, tokens side by side.
    EXPECT_EQ(l.tokens[1].rect.left(), Advance("Pin"));
    EXPECT_EQ(l.height, LineHeight());

    // "<A" is tested first: any tag starting with it starts a link, "</A" ends it.
    MarkupLayout abbr = Lay("<ABBR>x</A>y");
    ASSERT_EQ(abbr.tokens.size(), 2u);
    EXPECT_EQ(abbr.tokens[0].link, 0);
    EXPECT_EQ(abbr.tokens[1].link, -1);

    // A quoted address may hold blanks.
    EXPECT_EQ(Lay("<A HREF=\"ormixna:PSC1?Some text\">x</A>").links, std::vector<std::string>{"ormixna:PSC1?Some text"});
}

TEST(MarkupLayout, UnclosedTagEndsTheText)
{
    MarkupLayout l = Lay("shown <A HREF=ormix:X hidden words");
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"shown", " "}));
    EXPECT_TRUE(l.links.empty());
}

TEST(MarkupLayout, WrappingLineFeedsAndTheBottomEdge)
{
    const int h = LineHeight();
    // The blank that would pass the right edge starts the new line and is not drawn.
    const int width = Advance("alpha") + Advance(" ") / 2;
    MarkupLayout l = Lay("alpha beta", width);
    ASSERT_EQ(Texts(l), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(l.tokens[1].rect.topLeft(), QPoint(0, h));

    // A long word at the left edge is not broken; the next token starts a new line.
    const int narrow = Advance(",");
    MarkupLayout lw = Lay("Supercalifragilistic, x", narrow);
    ASSERT_EQ(Texts(lw), (std::vector<std::string>{"Supercalifragilistic", ",", "x"}));
    EXPECT_EQ(lw.tokens[0].rect.topLeft(), QPoint(0, 0));
    EXPECT_GT(lw.tokens[0].rect.width(), narrow);
    EXPECT_EQ(lw.tokens[1].rect.topLeft(), QPoint(0, h));
    EXPECT_EQ(lw.tokens[2].rect.topLeft(), QPoint(0, 2 * h)); // the blank that wrapped is gone

    // Line feeds break and are never drawn; a line at or below the bottom is not laid out.
    EXPECT_EQ(Texts(Lay("one\ntwo")), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Texts(Lay("one\ntwo", 1000, h)), (std::vector<std::string>{"one"}));
    EXPECT_EQ(Lay("one\ntwo\nthree").height, 3 * h);
}

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

QPoint CenterOf(const CMarkupStatic& label, const char* token)
{
    for (const MarkupToken& t : label.Layout().tokens)
        if (t.text == QLatin1String(token))
            return t.rect.center();
    ADD_FAILURE() << "no token " << token;
    return {};
}

struct LabelFixture : ::testing::Test {
    void SetUp() override
    {
        TestApp();
        label.setFont(TestFont());
        label.resize(600, 60);
        label.SetControlId(1234);
        label.SetMarkup("Use <A HREF=\"ormix:GPT3\">timer three</A> or <A HREF=ormix:GPT4>four</A>.");
        label.SetLinkHandler([this](const LinkNotify& n) {
            sent.push_back(n);
            return 1;
        });
    }
    void Click(const char* pressOn, const char* releaseOn)
    {
        SendMouse(&label, QEvent::MouseButtonPress, CenterOf(label, pressOn));
        SendMouse(&label, QEvent::MouseButtonRelease, CenterOf(label, releaseOn));
        QCoreApplication::processEvents();
    }
    QApplication& app = TestApp(); // before the label: widgets need the application
    CMarkupStatic label;
    std::vector<LinkNotify> sent;
};

} // namespace

TEST_F(LabelFixture, PressAndReleaseOnOneLinkSendsTheNotification)
{
    EXPECT_EQ(label.LinkAt(CenterOf(label, "three")), "ormix:GPT3");
    EXPECT_EQ(label.LinkAt(CenterOf(label, "or")), "");
    Click("timer", "three"); // two words of the same link
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sender, &label);
    EXPECT_EQ(sent[0].controlId, 1234);
    EXPECT_EQ(sent[0].code, -2001);
    EXPECT_EQ(sent[0].address, "ormix:GPT3");
    EXPECT_EQ(sent[0].labelText, "Use timer three or four.");
}

TEST_F(LabelFixture, ReleaseElsewhereSendsNothing)
{
    Click("three", "four"); // pressed on one link, released on another
    Click("four", "or");    // released beside the link
    Click("or", "four");    // pressed beside it
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(label.PressedLink(), "");
}

TEST_F(LabelFixture, HandPointerAndHoverOverLinksOnly)
{
    SendMouse(&label, QEvent::MouseMove, CenterOf(label, "four"));
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(label.HoveredLink(), 1);
    SendMouse(&label, QEvent::MouseMove, CenterOf(label, "Use"));
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(label.HoveredLink(), -1);

    // Leaving forgets the pressed link, so a release after coming back sends nothing.
    SendMouse(&label, QEvent::MouseButtonPress, CenterOf(label, "four"));
    EXPECT_EQ(label.PressedLink(), "ormix:GPT4");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    EXPECT_EQ(label.PressedLink(), "");
    SendMouse(&label, QEvent::MouseButtonRelease, CenterOf(label, "four"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent.empty());
}

TEST_F(LabelFixture, HeightFollowsTheWidth)
{
    EXPECT_EQ(label.heightForWidth(600), LineHeight());
    EXPECT_GE(label.heightForWidth(40), 4 * LineHeight());
    label.SetMarkup("");
    EXPECT_EQ(label.heightForWidth(600), 0);
}

// ---- in a module form ----

namespace {

class CpmNOTE : public CModule {
public:
    static constexpr int kNote = 1001;
    static constexpr int kWarn = 1002;
    static const REGDEF kRegs[];
    CpmNOTE(CModuleBase* parent, const ModuleDescriptor& d) : CModule(parent, &d, kRegs, 1) {}
    void DeclareForm(FormBuilder& f) override
    {
        f.Markup(kNote, "Clocks come from <A HREF=ormix:OTHER>the other module</A>.");
        f.Warning(kWarn, "The other module is off");
    }
};
const REGDEF CpmNOTE::kRegs[] = {{"CONFIG_INIT", 0, 0x14}};

using NoteDoc = OneClassDoc<CpmNOTE>;

using RecordingHost = RecordingModuleHost;

struct FormFixture : ::testing::Test {
    void SetUp() override
    {
        TestApp();
        SetModuleHost(&host);
        WriteFileBytes(dir / "Quorix.cfg", "NOTE NOTE NONE -\nOTHER NOTE NONE -\n");
        WriteFileBytes(dir / "p" / "appconfig.h", "#define APPCFG_QUORIX\n");
        doc.SetProgramFolder(dir.str() + "/");
        doc.SetSecondary(true);
        ASSERT_TRUE(doc.OpenProject((dir / "p").string()));
        note = dynamic_cast<CpmNOTE*>(FindModule(&doc, "NOTE"));
        other = FindModule(&doc, "OTHER");
        ASSERT_TRUE(note && other);
        note->CreateForm(nullptr);
    }
    void TearDown() override
    {
        if (note)
            note->DestroyForm();
        SetModuleHost(nullptr);
    }
    CMarkupStatic* Label(int id) { return dynamic_cast<CMarkupStatic*>(note->FindControl(id)); }
    void ClickFirstLink(CMarkupStatic* l)
    {
        l->resize(600, 100);
        QPoint at;
        for (const MarkupToken& t : l->Layout().tokens)
            if (t.link == 0) {
                at = t.rect.center();
                break;
            }
        SendMouse(l, QEvent::MouseButtonPress, at);
        SendMouse(l, QEvent::MouseButtonRelease, at);
        QCoreApplication::processEvents();
    }

    TempDir dir{"markup"};
    NoteDoc doc;
    RecordingHost host;
    CpmNOTE* note = nullptr;
    CModuleBase* other = nullptr;
};

} // namespace

TEST_F(FormFixture, FormTextLinkNavigatesToItsModule)
{
    CMarkupStatic* l = Label(CpmNOTE::kNote);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->ControlId(), CpmNOTE::kNote);
    ClickFirstLink(l);
    EXPECT_EQ(host.shown, std::vector<CModuleBase*>{other});
}

TEST_F(FormFixture, WarningDetailShowsItsLink)
{
    note->SetWarning(CpmNOTE::kWarn, true, "Warning: <A HREF=\"ormix:OTHER/NOTE\">OTHER</A> is off");
    CMarkupStatic* l = Label(CpmNOTE::kWarn);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Markup(), "Warning: <A HREF=\"ormix:OTHER/NOTE\">OTHER</A> is off");
    EXPECT_EQ(l->PlainText(), "Warning: OTHER is off");
    EXPECT_TRUE(note->IsControlShown(CpmNOTE::kWarn));
    ClickFirstLink(l);
    EXPECT_EQ(host.shown, std::vector<CModuleBase*>{other});
}
