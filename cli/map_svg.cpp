// SPDX-License-Identifier: GPL-3.0-or-later
// map_svg.cpp: Graphviz's context, graph and rendered data each freed by an owner of its own,
// on every way out. The limits keep a layout within seconds on two cores (measured on maps of
// random buttons, the hardest kind: "dot" took 1.4 s on 50 sections and 150 ways but over a
// minute on 80 and 240; "sfdp" 11 s on 2000 and 6000).
#include "cli/map_svg.h"

#include <gvc.h>

#include <iterator>
#include <memory>
#include <string_view>

namespace tarnwick::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

struct Limits
{
    size_t sections;
    size_t ways;
    const char* layout;
};
constexpr Limits layouts[] = {{50, 150, "dot"}, {1000, 3000, "sfdp"}};

struct ContextFree
{
    void operator()(GVC_t* context) const { gvFreeContext(context); }
};
struct GraphClose
{
    void operator()(Agraph_t* graph) const { agclose(graph); }
};
struct DataFree
{
    void operator()(char* data) const { gvFreeRenderData(data); }
};

// Frees the layout before the graph is closed, as Graphviz wants.
class Layout
{
public:
    Layout(GVC_t* context, Agraph_t* graph, const char* engine)
        : m_context(context), m_graph(graph), m_done(gvLayout(context, graph, engine) == 0)
    {}
    ~Layout()
    {
        if (m_done)
            gvFreeLayout(m_context, m_graph);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    bool done() const { return m_done; }

private:
    GVC_t* m_context;
    Agraph_t* m_graph;
    bool m_done;
};

Result<QByteArray> renderSvg(const QByteArray& dot, const char* engine)
{
    const std::unique_ptr<GVC_t, ContextFree> context(gvContext());
    if (!context)
        return Failure{u"Graphviz could not start"_s};
    const std::unique_ptr<Agraph_t, GraphClose> graph(agmemread(dot.constData()));
    if (!graph)
        return Failure{u"Graphviz could not read the map"_s};
    // The spring layout of large maps puts boxes over each other unless told to move them
    // apart.
    if (std::string_view(engine) == "sfdp")
        agsafeset(graph.get(), const_cast<char*>("overlap"), const_cast<char*>("prism"),
                  const_cast<char*>(""));
    const Layout layout(context.get(), graph.get(), engine);
    if (!layout.done())
        return Failure{u"Graphviz could not lay out the map"_s};
    char* data = nullptr;
    unsigned int length = 0;
    const int status = gvRenderData(context.get(), graph.get(), "svg", &data, &length);
    const std::unique_ptr<char, DataFree> rendered(data);
    if (status != 0 || !data)
        return Failure{u"Graphviz could not draw the map as SVG"_s};
    return QByteArray(data, qsizetype(length));
}

} // namespace

Result<QByteArray> drawMap(const QuestMap& map)
{
    for (const Limits& limits : layouts)
        if (map.sections.size() <= limits.sections && map.ways.size() <= limits.ways)
            return renderSvg(mapDot(map), limits.layout);
    const Limits& largest = layouts[std::size(layouts) - 1];
    return Failure{u"the map has %1 sections and %2 ways, more than the %3 and %4 drawn as SVG; "
                   u"--map writes it as DOT for a layout of your own"_s.arg(map.sections.size())
                       .arg(map.ways.size())
                       .arg(largest.sections)
                       .arg(largest.ways)};
}

} // namespace tarnwick::cli
