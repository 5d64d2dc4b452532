// Seen ahead of Qt's own header by the core library's sources only. Every Qt
// Widgets header includes this one first.
#error "folivex_core links Qt::Core alone: Qt Widgets code belongs in folivex_widgets"
