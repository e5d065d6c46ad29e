# Runs formula-eval on small tab-separated tables and compares each output line and exit
# status. Called by CTest with TOOL (the program) and DATA (this folder).

set(failures 0)

function(expect expected_status expected_output)
  execute_process(COMMAND ${TOOL} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX REPLACE "\n$" "" output "${output}")
  if(NOT status STREQUAL expected_status OR NOT output STREQUAL expected_output)
    message(SEND_ERROR "formula-eval ${ARGN}\n  expected status ${expected_status}, output [${expected_output}]\n"
                       "  got status ${status}, output [${output}], stderr [${errors}]")
  endif()
endfunction()

set(goods --tsv Goods=${DATA}/goods.tsv)
expect(0 "number\t10" ${goods} Goods 0 "[单价]*[数量]")
expect(0 "number\t30" ${goods} goods 1 "[单价]*[数量]")
expect(0 "text\t苹果汁" ${goods} Goods 0 "[名称]+\"汁\"")
expect(0 "number\t2005" ${goods} Goods 0 "YEAR([日期])")
expect(0 "number\t-5" ${goods} Goods 0 "-2+3")
expect(0 "number\t3" ${goods} Goods 1 "ROWS+ROW")
expect(0 "text\t2.5" ${goods} Goods 0 "VALUETOTEXT([单价])")
expect(0 "error\t公式有误！" ${goods} Goods 0 "1+")
expect(0 "error\t语法错误: 0" ${goods} Goods 0 ".5")
expect(0 "error\tunknown reference" ${goods} Goods 0 "[nowhere]")
expect(0 "error\tdivision by zero" ${goods} Goods 0 "1/0")
expect(0 "number\t24" --var "最低=12" ${goods} Goods 0 "[{最低}]*2")
expect(0 "error\tno answer for the variable: 请输入最低：" ${goods} Goods 0 "[{最低}]*2")
expect(0 "ok" --check ${goods} Goods 0 "[单价]*[数量]")
expect(0 "error\t缺少一个小括号\"\")\"\"！" --check ${goods} Goods 0 "(1+2")
expect(0 "error\t语法错误: 0" --check ${goods} Goods 0 ".5")
expect(1 "" ${goods} Nowhere 0 "1")
expect(1 "" --tsv Bad=${DATA}/bad.tsv Bad 0 "1")
expect(1 "" --tsv Gone=${DATA}/missing.tsv Gone 0 "1")
expect(2 "" ${goods} Goods x "1")
expect(2 "" ${goods} Goods 0)
# A document that cannot be read.
expect(1 "" ${DATA}/missing.odb Goods 0 "1")
expect(1 "" ${DATA}/goods.tsv Goods 0 "1")

# A document, with a column formula and a related table.
if(MAKE_DOCUMENT)
  # A name of this run's own, gone afterwards: runs side by side write no file of another.
  string(RANDOM LENGTH 10 run)
  set(document ${WORK}/formula_eval_test-${run}.odb)
  execute_process(COMMAND ${MAKE_DOCUMENT} ${document} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(SEND_ERROR "could not write ${document}")
  endif()
  expect(0 "number\t30" ${document} Goods 1 "[金额]")
  expect(0 "number\t50" ${document} Goods 0 "[Stock@库存]")
  expect(0 "text\t梨" ${document} goods 1 "[名称]")
  expect(0 "ok" --check ${document} Goods 0 "[Stock@库存]*[单价]")
  expect(1 "" ${document} Nowhere 0 "1")
  file(REMOVE ${document})
endif()
