#pragma once

#include <QString>

// The two fixed help pages of the worksheet.
namespace WorkSheetHelp {

// The optimizer hints FULL, INDEX, INDEX_ASC, INDEX_COMBINE, INDEX_DESC, INDEX_FFS,
// ORDERED, CACHE and NOCACHE, each with a short example.
QString OptimizerHints();
// Examples of START WITH / CONNECT BY / LEVEL, HAVING, Cartesian products and outer joins.
QString SelectExamples();

} // namespace WorkSheetHelp
