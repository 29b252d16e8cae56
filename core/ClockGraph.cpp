#include "core/ClockGraph.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <cmath>

using namespace ormix;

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
    if (factor == 0)
        return "off";
    // Dividers read as divisions: IP bus / 2, not × 0.5; whole numbers are written out.
    const bool times = factor > 1;
    const double f = times ? factor : 1 / factor;
    const double whole = std::round(f);
    const std::string number =
        std::fabs(f - whole) <= 1e-9 * f && whole < 1e15 ? FormatDouble(whole, "%.0f") : FormatDouble(f, "%.6g");
    return (times ? "\xC3\x97 " : "\xC3\xB7 ") + number;
}

int Layout::NodeAt(double x, double y, bool* onLabel) const
{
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

constexpr double kMargin = 10, kRowGap = 8, kArrow = 6, kMinBox = 80;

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

} // namespace

double TitleWidth(const ClockNode& n, const Metrics& m)
{
    return m.textWidth(n.title, true) + (n.caption.empty() ? 0 : m.textWidth(" " + n.caption, false));
}

namespace {

} // namespace

Layout LayOut(const ClockGraph& g, const Metrics& m)
{
    Layout l;
    const size_t n = g.nodes.size();
    l.nodes.resize(n);
    l.labels.resize(n);
    l.busX.resize(n);
    if (n == 0) {
        l.width = 2 * kMargin;
        l.height = m.top + 2 * kMargin;
        return l;
    }
    const double pad = l.pad;
    const double lh = m.lineHeight;
    const double boxH = 2 * lh + 2 * pad;

    std::vector<int> depth(n);
    int maxDepth = 0;
    for (size_t i = 0; i < n; ++i) {
        depth[i] = g.Depth(static_cast<int>(i));
        maxDepth = std::max(maxDepth, depth[i]);
    }
    std::vector<double> colW(static_cast<size_t>(maxDepth) + 1, kMinBox), labelW(colW.size(), 0);
    for (size_t i = 0; i < n; ++i) {
        const ClockNode& c = g.nodes[i];
        const size_t d = static_cast<size_t>(depth[i]);
        const double w = std::max(TitleWidth(c, m), m.textWidth(c.value, true));
        colW[d] = std::max(colW[d], w + 2 * pad);
        if (c.parent >= 0)
            labelW[d] = std::max(labelW[d], m.textWidth(c.edgeLabel, false));
    }
    std::vector<double> colX(colW.size(), kMargin);
    for (size_t d = 1; d < colW.size(); ++d)
        colX[d] = colX[d - 1] + colW[d - 1] + std::max(36.0, 4 * pad + labelW[d] + kArrow);

    // Rows: each leaf takes the next one; a parent stands level with its first child, so the
    // main path of a chain is a straight line.
    const Tree t = TreeOf(g);
    const auto& children = t.children;
    double nextY = m.top + kMargin;
    std::vector<double> rowY(n, 0);
    // Depth first without recursion: a node's row is known once its first child has one.
    for (int root : t.roots) {
        std::vector<std::pair<int, size_t>> stack{{root, 0}};
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            const auto& kids = children[static_cast<size_t>(node)];
            if (kids.empty()) {
                rowY[static_cast<size_t>(node)] = nextY;
                nextY += boxH + kRowGap;
                stack.pop_back();
                continue;
            }
            if (next < kids.size()) {
                const int child = kids[next++];
                stack.push_back({child, 0});
                continue;
            }
            rowY[static_cast<size_t>(node)] = rowY[static_cast<size_t>(kids.front())];
            stack.pop_back();
        }
    }

    double right = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t d = static_cast<size_t>(depth[i]);
        l.nodes[i] = {colX[d], rowY[i], colW[d], boxH};
        l.busX[i] = colX[d] + colW[d] + 2 * pad;
        right = std::max(right, colX[d] + colW[d]);
    }
    for (size_t i = 0; i < n; ++i) {
        const int p = g.nodes[i].parent;
        if (p < 0)
            continue;
        const Box& b = l.nodes[i];
        l.labels[i] = {l.busX[static_cast<size_t>(p)] + pad, b.y + b.h / 2 - lh - 1, m.textWidth(g.nodes[i].edgeLabel, false), lh};
    }
    l.width = right + kMargin;
    l.height = nextY - kRowGap + kMargin;
    return l;
}

namespace {

// Code points, not bytes: "÷" is one character wide.
size_t CharCount(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string Num(double v)
{
    return FormatDouble(std::round(v * 10) / 10, "%g");
}

} // namespace

Metrics SvgMetrics(double fontSize)
{
    Metrics m;
    // Generous for DejaVu Sans and Verdana, the widest of the usual sans-serif faces.
    m.textWidth = [fontSize](const std::string& s, bool bold) {
        return static_cast<double>(CharCount(s)) * fontSize * (bold ? 0.68 : 0.62);
    };
    m.lineHeight = std::ceil(fontSize * 1.35);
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

    for (size_t i = 0; i < g.nodes.size(); ++i) {
        const ClockNode& c = g.nodes[i];
        if (c.parent < 0)
            continue;
        const Box& from = l.nodes[static_cast<size_t>(c.parent)];
        const Box& to = l.nodes[i];
        const double fy = from.y + from.h / 2, ty = to.y + to.h / 2, bus = l.busX[static_cast<size_t>(c.parent)];
        s += StrFormat("<path d=\"M%s %sH%sV%sH%s\" fill=\"none\" stroke=\"#707070\"/>\n", Num(from.x + from.w).c_str(),
                       Num(fy).c_str(), Num(bus).c_str(), Num(ty).c_str(), Num(to.x - kArrow).c_str());
        s += StrFormat("<path d=\"M%s %sl%s %sv%sz\" fill=\"#707070\"/>\n", Num(to.x).c_str(), Num(ty).c_str(),
                       Num(-kArrow).c_str(), Num(-kArrow / 2).c_str(), Num(kArrow).c_str());
        const Box& lb = l.labels[i];
        s += StrFormat("<text x=\"%s\" y=\"%s\" fill=\"#303030\">%s</text>\n", Num(lb.x).c_str(),
                       Num(lb.y + base).c_str(), XmlEscape(c.edgeLabel).c_str());
    }

    for (size_t i = 0; i < g.nodes.size(); ++i) {
        const ClockNode& c = g.nodes[i];
        const Box& b = l.nodes[i];
        const bool warn = !c.warning.empty();
        const char* ink = warn ? "#800000" : "#202020";
        const std::string href = o.href ? o.href(c) : std::string();
        if (!href.empty())
            s += "<a href=\"" + XmlEscape(href) + "\">\n";
        s += c.included ? "<g>\n" : "<g opacity=\"0.45\">\n";
        std::string tip = c.title + (c.caption.empty() ? "" : " " + c.caption) + ": " + c.value;
        if (!c.included)
            tip += " (module not included)";
        if (!c.why.empty())
            tip += "\n" + c.why;
        if (warn)
            tip += "\n" + c.warning;
        s += "<title>" + XmlEscape(tip) + "</title>\n";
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

std::string Text(const ClockGraph& g)
{
    std::string s;
    if (!g.title.empty())
        s += "Clock tree of " + g.title + "\n";
    // Depth first, in the order the layout draws the rows.
    const Tree t = TreeOf(g);
    const auto& children = t.children;
    std::vector<std::pair<int, int>> stack; // node, depth
    for (auto it = t.roots.rbegin(); it != t.roots.rend(); ++it)
        stack.push_back({*it, 0});
    while (!stack.empty()) {
        const auto [i, depth] = stack.back();
        stack.pop_back();
        const ClockNode& c = g.nodes[static_cast<size_t>(i)];
        const std::string indent(static_cast<size_t>(depth) * 2, ' ');
        s += indent;
        if (c.parent >= 0)
            s += c.edgeLabel + "  ";
        s += c.title + (c.caption.empty() ? "" : " " + c.caption) + ": " + c.value;
        if (!c.included)
            s += " (not included)";
        s += "\n";
        for (const std::string& w : Split(c.warning, '\n'))
            if (!w.empty())
                s += indent + "  ! " + w + "\n";
        const auto& kids = children[static_cast<size_t>(i)];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, depth + 1});
    }
    return s;
}

} // namespace clockgraph
