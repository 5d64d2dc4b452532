// Seen ahead of Qt's own header by the core library's sources only. Every Qt
// Gui header, and through them every Qt Widgets header, includes this one.
#error "folivex_core links Qt::Core alone: Qt Gui and Widgets code belongs in folivex_widgets"
