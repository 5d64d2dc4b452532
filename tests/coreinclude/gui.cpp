// Compiled as a core source: must stop at the include.
#include <QtGui/QColor>
