# A simulated plug-in of the loss-prevention forwarder (compiled against its plugins.h) on the journal of this
# folder, built once for each of its variants, each in a folder of its own under the stand-ins (named as the
# variant): a test loads the build it wants by path, and the library under test, opening the file by name, then
# finds that build. A variant named "<x>_sem_<n>" is compiled
# with <macro>=<n>, for a build lacking the function of binding slot n.
include_guard(GLOBAL)
function(pv_plugin_simulado fonte arquivo macro)
  foreach(variante IN LISTS ARGN)
    set(lacuna "")
    if(variante MATCHES "_sem_([0-9]+)$")
      set(lacuna ${macro}=${CMAKE_MATCH_1})
    endif()
    pv_stand_in(pv_${variante} SOURCES ${fonte} OUTPUT_NAME ${arquivo} LINKS pvsimdiario FOLDER ${variante}
      DEFINES ${lacuna})
    if(TARGET pv_${variante})
      target_include_directories(pv_${variante} PRIVATE "${PROJECT_SOURCE_DIR}/integrations/lossfwd")
    endif()
  endforeach()
endfunction()
