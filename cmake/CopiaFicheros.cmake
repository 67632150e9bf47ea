# cmake -DORIGEN=<folder> -DDESTINO=<folder> -DLISTA=<file> -DMARCA=<file> -P CopiaFicheros.cmake
# Copies each file LISTA names (one path per line, relative to ORIGEN) to
# the same path under DESTINO when it is missing or differs there, then
# touches MARCA. One process for every file: starting cmake once per file
# cost more than all the copying.
file(STRINGS ${LISTA} ficheros)
foreach(f IN LISTS ficheros)
  get_filename_component(carpeta ${DESTINO}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${carpeta})
  file(COPY_FILE ${ORIGEN}/${f} ${DESTINO}/${f} ONLY_IF_DIFFERENT)
endforeach()
file(TOUCH ${MARCA})
