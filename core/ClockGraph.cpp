/*
 * Turns a list of clocks, joined by parent index, into a drawing and into plain text. PreOrder
 * flattens the list into rows of node and depth; LayOut makes boxes, labels and edges from those
 * rows and Svg draws them, while Text prints the rows directly. The per-node vectors of a Layout
 * are indexed like the graph's nodes, so a layout fits only the graph it was made from and must be
 * rebuilt when nodes are added, removed or reordered. LayOut measures text solely through the
 * Metrics it is given, which SvgMetrics fills with estimates.
 */
#include "core/ClockGraph.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <cmath>

using namespace ormix;

// An empty caption matches whatever caption the node has. Where titles repeat, the lowest index
// wins, so a caller that needs a particular node must pass its caption.
int ClockGraph::Find(const std::string& nodeTitle, const std::string& caption) const
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].title == nodeTitle && (caption.empty() || nodes[i].caption == caption))
            return static_cast<int>(i);
    return -1;
}

std::vector<int> ClockGraph::Children(int node) const
{
    std::vector<int> out;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent == node)
            out.push_back(static_cast<int>(i));
    return out;
}

// The node must be a valid index, since it is used before any test. A parent that does not precede
// its child ends the count, in step with TreeOf, which makes such a node a source.
int ClockGraph::Depth(int node) const
{
    int d = 0;
    // Parents come first, so each step goes to a lower index and the walk ends.
    for (int i = node, p = nodes[static_cast<size_t>(i)].parent; p >= 0 && p < i; i = p, p = nodes[static_cast<size_t>(i)].parent)
        ++d;
    return d;
}

namespace clockgraph {

std::string FactorLabel(double factor)
{
    if (!std::isfinite(factor) || factor < 0)
        return "?";
    // Zero has to leave here, before 1 / factor is formed.
    if (factor == 0)
        return "off";
    // Dividers read as divisions: IP bus / 2, not × 0.5; whole numbers are written out.
    const bool times = factor > 1;
    // A factor of 0.25 becomes 4 and is labelled as a division; a factor of exactly 1 goes the
    // same way and reads ÷ 1.
    const double f = times ? factor : 1 / factor;
    const double whole = std::round(f);
    // The relative tolerance absorbs the error of 1 / factor, so 1.0 / 576 still reads 576. Other
    // values keep six significant digits, as in × 1.5.
    const std::string number =
        std::fabs(f - whole) <= 1e-9 * f && whole < 1e15 ? FormatDouble(whole, "%.0f") : FormatDouble(f, "%.6g");
    return (times ? "\xC3\x97 " : "\xC3\xB7 ") + number;
}

int Layout::NodeAt(double x, double y, bool* onLabel) const
{
    // A label of width 0 belongs to a node without an edge and is passed over. onLabel is written
    // only on a hit; with -1 it keeps the caller's value.
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i].w > 0 && labels[i].Contains(x, y)) {
            if (onLabel)
                *onLabel = true;
            return static_cast<int>(i);
        }
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].Contains(x, y)) {
            if (onLabel)
                *onLabel = false;
            return static_cast<int>(i);
        }
    return -1;
}

namespace {

constexpr double kMargin = 10, kRowGap = 6, kMinBox = 80, kBusIndent = 14;

struct Tree {
    std::vector<std::vector<int>> children;
    std::vector<int> roots;
};

// A node whose parent does not come before it counts as a source: the walks always end.
Tree TreeOf(const ClockGraph& g)
{
    Tree t;
    t.children.resize(g.nodes.size());
    for (size_t i = 0; i < g.nodes.size(); ++i) {
        const int p = g.nodes[i].parent;
        if (p >= 0 && static_cast<size_t>(p) < i)
            t.children[static_cast<size_t>(p)].push_back(static_cast<int>(i));
        else
            t.roots.push_back(static_cast<int>(i));
    }
    return t;
}

// The nodes depth first, each before its children, with their depths.
std::vector<std::pair<int, int>> PreOrder(const ClockGraph& g)
{
    const Tree t = TreeOf(g);
    std::vector<std::pair<int, int>> out, stack;
    // Pushed in reverse, since the stack hands back the last one first: roots 0 and 3 come out as
    // 0, its whole subtree, then 3.
    for (auto it = t.roots.rbegin(); it != t.roots.rend(); ++it)
        stack.push_back({*it, 0});
    while (!stack.empty()) {
        // A copy of the pair, because pop_back and the pushes below would invalidate a reference
        // into the stack.
        const auto [node, depth] = stack.back();
        stack.pop_back();
        out.push_back({node, depth});
        const auto& kids = t.children[static_cast<size_t>(node)];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, depth + 1});
    }
    return out;
}

} // namespace

double TitleWidth(const ClockNode& n, const Metrics& m)
{
    return m.textWidth(n.title, true) + (n.caption.empty() ? 0 : m.textWidth(" " + n.caption, false));
}

// Works in three passes: a column for each depth, then the boxes row by row, then the edges, which
// need the boxes of both ends. textWidth must be set, as an empty std::function throws when
// called.
Layout LayOut(const ClockGraph& g, const Metrics& m)
{
    Layout l;
    const size_t n = g.nodes.size();
    l.nodes.resize(n);
    l.labels.resize(n);
    l.edges.resize(n);
    const double pad = l.pad, lh = m.lineHeight;
    const double boxH = 2 * lh + 2 * pad;
    const std::vector<std::pair<int, int>> rows = PreOrder(g);

    // Every depth has one indent, wide enough for the widest label that stands in it.
    int maxDepth = 0;
    for (const auto& [node, depth] : rows)
        maxDepth = std::max(maxDepth, depth);
    // x takes its size from labelW, so labelW has to be declared first. An empty graph still gets
    // one column.
    std::vector<double> labelW(static_cast<size_t>(maxDepth) + 1, 0), x(labelW.size(), kMargin);
    for (const auto& [node, depth] : rows)
        if (g.nodes[static_cast<size_t>(node)].parent >= 0)
            labelW[static_cast<size_t>(depth)] =
                std::max(labelW[static_cast<size_t>(depth)], m.textWidth(g.nodes[static_cast<size_t>(node)].edgeLabel, false));
    // The step holds the bus indent, one pad, the label, two more pads and the arrow. With a label
    // 30 wide that is 14 + 18 + 30 + 6 = 68; with no label it is 38, raised to 40.
    for (size_t d = 1; d < x.size(); ++d)
        x[d] = x[d - 1] + std::max(40.0, kBusIndent + 3 * pad + labelW[d] + l.arrow);

    double y = m.top + kMargin, right = 0;
    for (const auto& [node, depth] : rows) {
        const ClockNode& c = g.nodes[static_cast<size_t>(node)];
        const double w = std::max(kMinBox, std::max(TitleWidth(c, m), m.textWidth(c.value, true)) + 2 * pad);
        l.nodes[static_cast<size_t>(node)] = {x[static_cast<size_t>(depth)], y, w, boxH};
        l.order.push_back(node);
        right = std::max(right, x[static_cast<size_t>(depth)] + w);
        y += boxH + kRowGap;
    }
    for (size_t i = 0; i < n; ++i) {
        const int p = g.nodes[i].parent;
        // The same test as in TreeOf: a node placed as a source keeps an empty edge and a label of
        // width 0, which Svg and NodeAt skip.
        if (p < 0 || static_cast<size_t>(p) >= i)
            continue;
        const Box& from = l.nodes[static_cast<size_t>(p)];
        const Box& to = l.nodes[i];
        // Children of one parent share this x, so their lines overlap into a single trunk that
        // branches off at the middle of each child's box.
        const double bus = from.x + kBusIndent, cy = to.y + to.h / 2;
        l.edges[i] = {{bus, from.y + from.h}, {bus, cy}, {to.x, cy}};
        l.labels[i] = {bus + pad, cy - lh - 1, m.textWidth(g.nodes[i].edgeLabel, false), lh};
    }
    l.width = right + kMargin;
    // The loop leaves a gap after the last row, which is taken off before the bottom margin is
    // added. Without rows there is no gap to take off.
    l.height = (rows.empty() ? m.top + kMargin : y - kRowGap) + kMargin;
    return l;
}

namespace {

// Code points, not bytes: "÷" is one character wide.
size_t CharCount(const std::string& s)
{
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "÷ 4" gives 3 from
    // its 4 bytes.
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string Num(double v)
{
    // Keeps one decimal, and %g drops a trailing zero: 12.34 gives 12.3 and 40.0 gives 40.
    return FormatDouble(std::round(v * 10) / 10, "%g");
}

} // namespace

Metrics SvgMetrics(double fontSize)
{
    Metrics m;
    // Generous for DejaVu Sans and Verdana, the widest of the usual sans-serif faces.
    m.textWidth = [fontSize](const std::string& s, bool bold) {
        // fontSize is captured by value because the function outlives this call. At size 12 a bold
        // character counts 8.16 and a plain one 7.44.
        return static_cast<double>(CharCount(s)) * fontSize * (bold ? 0.68 : 0.62);
    };
    m.lineHeight = std::ceil(fontSize * 1.35);
    // Room for the two heading lines that Svg writes above the tree: at size 12 a line is 17 high
    // and top is 40.
    m.top = 2 * m.lineHeight + 6;
    return m;
}

std::string Svg(const ClockGraph& g, const SvgOptions& o)
{
    const Metrics m = SvgMetrics(o.fontSize);
    const Layout l = LayOut(g, m);
    const double lh = m.lineHeight, pad = l.pad;
    const double base = o.fontSize * 0.8; // text baseline below the top of its line
    std::string s;
    if (!o.embedded)
        s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += StrFormat("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%s\" height=\"%s\" viewBox=\"0 0 %s %s\" "
                   "font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" font-size=\"%s\">\n",
                   Num(l.width).c_str(), Num(l.height).c_str(), Num(l.width).c_str(), Num(l.height).c_str(),
                   Num(o.fontSize).c_str());
    const std::string title = XmlEscape("Clock tree" + (g.title.empty() ? std::string() : " \xE2\x80\x93 " + g.title));
    s += "<title>" + title + "</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s += StrFormat("<text x=\"%s\" y=\"%s\" font-weight=\"bold\">%s</text>\n", Num(kMargin).c_str(),
                   Num(kMargin + base).c_str(), title.c_str());
    s += StrFormat("<text x=\"%s\" y=\"%s\" fill=\"#505050\">Faint: module not included. Red: a warning "
                   "about the value.</text>\n",
                   Num(kMargin).c_str(), Num(kMargin + lh + base).c_str());

    // Edges are written before the boxes because SVG paints in document order, which puts the
    // boxes on top.
    for (size_t i = 0; i < g.nodes.size(); ++i) {
        const std::vector<Point>& e = l.edges[i];
        if (e.size() < 2)
            continue;
        std::string d = "M" + Num(e[0].x) + " " + Num(e[0].y);
        // The last point is left out here; the line to it stops short by the arrow's length, so
        // the stroke ends at the base of the head.
        for (size_t k = 1; k + 1 < e.size(); ++k)
            d += "L" + Num(e[k].x) + " " + Num(e[k].y);
        const Point end = e.back();
        d += "L" + Num(end.x - l.arrow) + " " + Num(end.y);
        s += "<path d=\"" + d + "\" fill=\"none\" stroke=\"#707070\"/>\n";
        s += StrFormat("<path d=\"M%s %sl%s %sv%sz\" fill=\"#707070\"/>\n", Num(end.x).c_str(), Num(end.y).c_str(),
                       Num(-l.arrow).c_str(), Num(-l.arrow / 2).c_str(), Num(l.arrow).c_str());
        const Box& lb = l.labels[i];
        s += StrFormat("<text x=\"%s\" y=\"%s\" fill=\"#303030\">%s</text>\n", Num(lb.x).c_str(),
                       Num(lb.y + base).c_str(), XmlEscape(g.nodes[i].edgeLabel).c_str());
    }

    for (size_t i = 0; i < g.nodes.size(); ++i) {
        const ClockNode& c = g.nodes[i];
        const Box& b = l.nodes[i];
        const bool warn = !c.warning.empty();
        const char* ink = warn ? "#800000" : "#202020";
        // Tested first, since calling an empty std::function throws. An empty address also leaves
        // the node without a link.
        const std::string href = o.href ? o.href(c) : std::string();
        if (!href.empty())
            s += "<a href=\"" + XmlEscape(href) + "\">\n";
        // Opened inside the link and closed before it, as XML nesting demands. The opacity on the
        // group fades the box and its texts together.
        s += c.included ? "<g>\n" : "<g opacity=\"0.45\">\n";
        s += "<title>" + XmlEscape(Tooltip(c)) + "</title>\n";
        s += StrFormat("<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" rx=\"4\" fill=\"%s\" stroke=\"%s\"%s%s/>\n",
                       Num(b.x).c_str(), Num(b.y).c_str(), Num(b.w).c_str(), Num(b.h).c_str(),
                       warn ? "#fff0f0" : "#ffffff", warn ? "#800000" : "#404040", warn ? " stroke-width=\"2\"" : "",
                       c.included ? "" : " stroke-dasharray=\"4 3\"");
        const double y = b.y + pad + base;
        s += StrFormat("<text x=\"%s\" y=\"%s\" fill=\"%s\"><tspan font-weight=\"bold\">%s</tspan>%s</text>\n",
                       Num(b.x + pad).c_str(), Num(y).c_str(), ink, XmlEscape(c.title).c_str(),
                       c.caption.empty() ? "" : (" " + XmlEscape(c.caption)).c_str());
        s += StrFormat("<text x=\"%s\" y=\"%s\" font-weight=\"bold\" fill=\"%s\">%s</text>\n", Num(b.x + pad).c_str(),
                       Num(y + lh).c_str(), ink, XmlEscape(c.value).c_str());
        s += "</g>\n";
        if (!href.empty())
            s += "</a>\n";
    }
    s += "</svg>\n";
    return s;
}

std::string Name(const ClockNode& n)
{
    return n.title + (n.caption.empty() ? "" : " " + n.caption);
}

std::string Tooltip(const ClockNode& n)
{
    std::string tip = Name(n) + ": " + n.value;
    if (!n.included)
        tip += "\n(module not included)";
    if (!n.why.empty())
        tip += "\n" + n.why;
    if (!n.warning.empty())
        tip += "\n" + n.warning;
    return tip;
}

std::string Text(const ClockGraph& g)
{
    std::string s;
    if (!g.title.empty())
        s += "Clock tree of " + g.title + "\n";
    for (const auto& [i, depth] : PreOrder(g)) {
        const ClockNode& c = g.nodes[static_cast<size_t>(i)];
        const std::string indent(static_cast<size_t>(depth) * 2, ' ');
        s += indent;
        // Judged by depth, not by parent, so a node that PreOrder treats as a source gets no
        // factor in front.
        if (depth > 0)
            s += c.edgeLabel + "  ";
        s += Name(c) + ": " + c.value;
        if (!c.included)
            s += " (not included)";
        s += "\n";
        for (const std::string& w : Split(c.warning, '\n'))
            if (!w.empty())
                s += indent + "  ! " + w + "\n";
    }
    return s;
}

} // namespace clockgraph
