#pragma once
// The chip's clock tree as plain data: each clock with its value, where it comes from and the
// divider or multiplier on the way, laid out left to right, and written out as text or SVG.
// The editor's page draws the same layout with the toolkit.
#include <functional>
#include <string>
#include <vector>

struct ClockNode {
    std::string title{};   // "IP Bus Clock", or the module ("PSC1")
    std::string caption{}; // what the value is in that module ("UART Baud Rate"); may be empty
    std::string value{};   // as its form shows it, or "OFF"
    double number = 0;   // the value in its unit (Hz, MHz, bps); 0 when off
    std::string module{};  // the module it belongs to ("PSC1")
    std::string link{};    // the display or setting behind the value
    bool included = true; // false: its module is not written to the header (drawn faint)
    std::string warning{}; // the texts of the warnings about this value, one a line
    std::string why{};     // how the value came about, in words

    // The edge from the clock it is derived from; parent -1 for a source (a crystal, a pin).
    int parent = -1;
    std::string edgeLabel{}; // "÷ 4", "× 16"
    std::string edgeLink{};  // the setting that makes that factor
};

struct ClockGraph {
    std::string title; // "fennick (Quorix)"
    std::vector<ClockNode> nodes; // a node's parent always comes before it

    int Find(const std::string& nodeTitle, const std::string& caption = {}) const;
    std::vector<int> Children(int node) const;
    int Depth(int node) const;
};

namespace clockgraph {

// The factor between a source and a value derived from it as an edge label: "× 3", "÷ 576".
std::string FactorLabel(double factor);

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool Contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Metrics {
    // Width of a text in the drawing's font; bold for titles and values.
    std::function<double(const std::string& text, bool bold)> textWidth;
    double lineHeight = 16;
    double top = 0; // room above the tree (a title line)
};

struct Point {
    double x = 0, y = 0;
};

struct Layout {
    std::vector<Box> nodes;  // per node
    std::vector<Box> labels; // per node: its edge label (w 0 when the node has no edge)
    // Per node: the line from its parent, ending at the node's box (empty for a source).
    std::vector<std::vector<Point>> edges;
    std::vector<int> order; // the nodes from top to bottom
    double width = 0, height = 0;
    double pad = 6;
    double arrow = 6; // length of the arrow head at the end of an edge
    // The node or edge label at a point (labels first): node index, or -1.
    int NodeAt(double x, double y, bool* onLabel = nullptr) const;
};

// The width of a node's first line: its title in bold, then its caption.
double TitleWidth(const ClockNode& node, const Metrics& metrics);

// One row per node in tree order, indented by depth; the line from a parent runs down its
// left side and turns right into the child's box, with the edge label above that last stretch.
// Narrow enough for a form and for a printed page.
Layout LayOut(const ClockGraph& graph, const Metrics& metrics);

// An estimate of text widths in the SVG's sans-serif font, for a layout without a toolkit.
Metrics SvgMetrics(double fontSize);

struct SvgOptions {
    double fontSize = 12;
    // The address a node links to in the drawing; empty: no link.
    std::function<std::string(const ClockNode&)> href;
    // Without the XML declaration, for a drawing inside an HTML page.
    bool embedded = false;
};

// The tree as one SVG document: boxes, lines with their labels, a tooltip per node.
std::string Svg(const ClockGraph& graph, const SvgOptions& options = {});

// "PSC1 UART Baud Rate": title and caption.
std::string Name(const ClockNode& node);
// What a node's tooltip says: name and value, how the value came about, its warnings.
std::string Tooltip(const ClockNode& node);

// The tree as indented text, one clock a line:
//   "    ÷ 4  XL Bus Clock: 132 MHz", with "(not included)" and "! warning" marks.
std::string Text(const ClockGraph& graph);

} // namespace clockgraph
