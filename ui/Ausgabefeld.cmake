# The output box Ausgabe, a library of its own so that its tests and benchmark need no window.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(MirtaboAusgabefeld STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Ausgabefeld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AusgabefeldText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AusgabefeldVerlauf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AusgabefeldZeile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AusgabefeldLaufweite.cpp
)
set_target_properties(MirtaboAusgabefeld PROPERTIES AUTOMOC ON)
target_include_directories(MirtaboAusgabefeld PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(MirtaboAusgabefeld PUBLIC Qt6::Widgets)
