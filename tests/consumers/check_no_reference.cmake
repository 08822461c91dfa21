# Checks that LIBRARY holds nothing of the reference pipeline (the token stream, the document
# tree and the emitter), which only the tests, fuzzers and benchmarks link: nm -C over its whole
# symbol table, local symbols included, must name none of them.
execute_process(COMMAND ${NM} -C ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
set(found "")
foreach(name TreeBuilder statement_to_html inline_to_html TokenStream parse_statements TokenList
             InlineElement)
  string(FIND "${table}" "${name}" at)
  if(NOT at EQUAL -1)
    list(APPEND found ${name})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${LIBRARY} holds the reference pipeline's ${found}")
endif()
