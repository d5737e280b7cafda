#include "svg_for_renderers.h"

#include <QRegularExpression>

namespace {

// The root element's width or height in CSS pixels, 96 to the inch. Qt writes millimetres to a
// few digits, which a renderer may turn into a pixel more than the picture has.
void SetRootSide(QByteArray& svg, qsizetype rootEnd, const char* side, int pixels)
{
    const QRegularExpression attribute(QStringLiteral("\\s%1=\"[^\"]*\"").arg(QLatin1String(side)));
    const QRegularExpressionMatch found = attribute.match(QString::fromUtf8(svg.left(rootEnd)));
    const QByteArray replacement = QStringLiteral(" %1=\"%2px\"").arg(QLatin1String(side)).arg(pixels).toUtf8();
    if (found.hasMatch())
        svg.replace(found.capturedStart(), found.capturedLength(), replacement);
}

}  // namespace

QByteArray SvgForRenderers(QByteArray svg, QSize size, const QString& family)
{
    const qsizetype root = svg.indexOf("<svg");
    if (root < 0)
        return svg;
    // Inherited by every element of the picture.
    svg.insert(root + 4, " shape-rendering=\"crispEdges\"");
    SetRootSide(svg, svg.indexOf('>', root), "width", size.width());
    SetRootSide(svg, svg.indexOf('>', root), "height", size.height());
    const QByteArray attribute = family.toHtmlEscaped().toUtf8();
    // Inside the attribute, the family is a CSS string in single quotes.
    QString quoted = family;
    quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    const QByteArray named = "font-family=\"" + attribute + '"';
    const QByteArray withFallback = "font-family=\"'" + quoted.toHtmlEscaped().toUtf8() + "', sans-serif\"";
    return svg.replace(named, withFallback);
}
