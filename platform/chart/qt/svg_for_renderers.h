#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// The SVG that Qt writes, made to render as the chart's painter draws: its size in pixels, every
// shape with crisp edges, so that renderers neither blur a line nor blend neighbouring lines
// into a colour of neither, and the texts' font, which the SVG names by family, followed by a
// generic family for a reader that lacks it.
QByteArray SvgForRenderers(QByteArray svg, QSize size, const QString& family);
