# Qt's widget headers, precompiled once and reused by every widget library: most of their
# compile time is the front end reading the same Qt headers again. -Winvalid-pch makes a
# header that cannot be reused an error rather than a silent slow build. The core libraries
# stay without it, so that their includes remain complete on their own.
add_library(lfb_qt_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cpp)
target_link_libraries(lfb_qt_pch PRIVATE Qt6::Widgets)
set_target_properties(lfb_qt_pch PROPERTIES AUTOMOC OFF)
target_precompile_headers(lfb_qt_pch PRIVATE
  <algorithm> <functional> <memory> <optional> <string> <string_view> <vector>
  <QAction> <QApplication> <QDialog> <QFont> <QFontMetrics> <QFrame> <QHBoxLayout> <QKeyEvent>
  <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow> <QMenu> <QMessageBox> <QPainter> <QPointer>
  <QPushButton> <QScreen> <QString> <QStringList> <QTimer> <QVBoxLayout> <QWidget>)

# lfb_use_qt_pch(targets...): the widget libraries that reuse it.
function(lfb_use_qt_pch)
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM lfb_qt_pch)
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endforeach()
endfunction()
