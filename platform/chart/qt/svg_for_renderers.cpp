#include "svg_for_renderers.h"

QByteArray SvgForRenderers(QByteArray svg, const QString& family)
{
    // Inherited by every element of the picture.
    const qsizetype root = svg.indexOf("<svg");
    if (root >= 0)
        svg.insert(root + 4, " shape-rendering=\"crispEdges\"");
    const QByteArray attribute = family.toHtmlEscaped().toUtf8();
    // Inside the attribute, the family is a CSS string in single quotes.
    QString quoted = family;
    quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    const QByteArray named = "font-family=\"" + attribute + '"';
    const QByteArray withFallback = "font-family=\"'" + quoted.toHtmlEscaped().toUtf8() + "', sans-serif\"";
    return svg.replace(named, withFallback);
}
