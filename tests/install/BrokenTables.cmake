# The game GAME started on table folders that lack a table or hold a damaged one (made under WORK, from
# the good tables in DATA where a case keeps one): each start stops at once with exit code 2 and one
# line naming the file.
file(REMOVE_RECURSE ${WORK})

# name | stations.txt | texts.tsv | filter/rus_mat.txt | filter/engl_mat.txt | routes/towers.txt | what the
# line must name; a table is "good" (DATA's), "missing", or the text the file holds. The other route
# tables are always DATA's.
set(cases
    "no_stations|missing|good|good|good|good|no_stations/stations.txt: cannot open"
    "no_texts|good|missing|good|good|good|no_texts/texts.tsv: cannot open"
    "short_stations|0 1 2 3 4 5 6\n|good|good|good|good|short_stations/stations.txt: has 1 rows, expected 813"
    "bad_number|0 1 2 3 4 5 6\n1 1 x 3 4 5 6\n|good|good|good|good|bad_number/stations.txt:2: bad number \"x\""
    "bad_texts|good|menu\ttitle\tonly English\n|good|good|good|bad_texts/texts.tsv:1: expected 4 tab-separated"
    "no_rus_words|good|good|missing|good|good|no_rus_words/filter/rus_mat.txt: cannot open"
    "short_rus_words|good|good|лох\n|good|good|short_rus_words/filter/rus_mat.txt: has 1 entries, expected 305"
    "no_engl_words|good|good|good|missing|good|no_engl_words/filter/engl_mat.txt: cannot open"
    "bad_engl_word|good|good|good|damn\nDAMN\n|good|bad_engl_word/filter/engl_mat.txt:2: entry \"DAMN\""
    "no_towers|good|good|good|good|missing|no_towers/routes/towers.txt: cannot open"
    "short_towers|good|good|good|good|0 1 2\n|short_towers/routes/towers.txt:1: expected the route and 24 stations")
foreach(c IN LISTS cases)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|(.*)$" _ "${c}")
  set(name ${CMAKE_MATCH_1})
  set(tables stations.txt "${CMAKE_MATCH_2}" texts.tsv "${CMAKE_MATCH_3}" filter/rus_mat.txt "${CMAKE_MATCH_4}"
             filter/engl_mat.txt "${CMAKE_MATCH_5}" routes/towers.txt "${CMAKE_MATCH_6}")
  set(expect "${CMAKE_MATCH_7}")
  set(dir ${WORK}/${name})
  file(MAKE_DIRECTORY ${dir}/filter ${dir}/routes)
  file(COPY ${DATA}/routes/cities.tsv ${DATA}/routes/starts.txt DESTINATION ${dir}/routes)
  foreach(i 0 2 4 6 8)
    math(EXPR j "${i} + 1")
    list(GET tables ${i} file)
    list(GET tables ${j} content)
    if(content STREQUAL "good")
      get_filename_component(sub ${file} DIRECTORY)
      file(COPY ${DATA}/${file} DESTINATION ${dir}/${sub})
    elseif(NOT content STREQUAL "missing")
      file(WRITE ${dir}/${file} "${content}")
    endif()
  endforeach()
  execute_process(COMMAND ${GAME} --headless --data ${dir} --data-dir ${WORK}/progress --frames 1
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${expect}" at)
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines lines)
  if(NOT rc EQUAL 2 OR at EQUAL -1 OR NOT lines EQUAL 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${name}: expected exit 2 and one line naming \"${expect}\", got ${rc}: ${err}${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
