# Sources that keep a translation unit of their own in a unity build (TAVELIN_UNITY): each
# defines a file-local name (a message id, a helper) that another source of its target
# defines too, and two such definitions cannot share one batch. A source that fails to
# build only in a unity build belongs here, or gets a name of its own.
set(TV_UNITY_OWN_UNITS
  app/recent_file_list.cpp
  app/table_tree_view.cpp
  # added after the batches were set; the X headers it reads stay out of the others
  app/main_window_watch.cpp
  # the walk's names brought in by a using-directive
  app/tests/closed_under_dialog_test.cpp
  # added after the batches were set: in one they would move every later test to another
  app/tests/clipboard_owner_test.cpp
  app/tests/date_entry_test.cpp
  app/tests/design_hosts_test.cpp
  app/tests/designer_keys_test.cpp
  app/tests/display_switches_test.cpp
  app/tests/document_bars_test.cpp
  app/tests/edits_kept_test.cpp
  app/tests/empty_sub_table_cells_test.cpp
  # U() of the tests: a CString here, a QString in the file-name tests
  app/tests/field_rename_test.cpp
  app/tests/file_dialogs_test.cpp
  app/tests/file_names_test.cpp
  # includes every component's id header, which a test's table-view ids clash with
  app/tests/id_headers_together.cpp
  # Xlib's headers define short macro names (None, Status, FocusIn)
  app/tests/main_window_loss_test.cpp
  app/tests/table_view_links_test.cpp
  # the design objects' edit styles beside the grid's edit box's
  app/tests/new_flow.cpp
  # added after the batches were set
  app/tests/bulk_commands_test.cpp
  # the rights fixture's U() beside other tests' own
  app/tests/member_cell_roads_test.cpp
  app/tests/rights_mirror_test.cpp
  controls/flat_style.cpp
  # the metafile library's headers define short macro names
  controls/wmf_render.cpp
  forms/designer/wnd_paint.cpp
  forms/model/wnd_design_run.cpp
  # added after the batches were set
  forms/model/wnd_run_hosts.cpp
  forms/model/wnd_field_run.cpp
  forms/model/wnd_query_condition.cpp
  forms/model/tests/run_window_test.cpp
  forms/runtime/picture_box.cpp
  formula/evaluator.cpp
  formula/parser.cpp
  grid/data_cell.cpp
  grid/database_grid_files.cpp
  grid/grid_input.cpp
  grid/table_grid_formulas.cpp
  grid/table_grid_print.cpp
  grid/tests/table_grid_print_test.cpp
  grid/tests/table_grid_test.cpp
  grid/tests/table_grid_tools_test.cpp
  # added after the batches were set
  model/db_write_unit.cpp
  model/sub_table_template.cpp
  model/tests/sub_table_cells_test.cpp
  model/table_db_rows.cpp
  model/table_filters.cpp
  # added after the batches were set
  platform/base/command_unit.cpp
  platform/base/string_table.cpp
  platform/data/variant.cpp
  # added after the batches were set
  platform/data/tests/command_unit_test.cpp
  # added after the batches were set
  platform/ui/clipboard_read.cpp
  platform/ui/print_job.cpp
  platform/ui/resource_data.cpp
  platform/ui/tests/dc_test.cpp
  platform/ui/x11_selection_reader.cpp
  tabletools/query_dlg.cpp
  tabletools/table_design_dlg.cpp
  tabletools/ops/tests/stored_cells_test.cpp
  # added after the batches were set
  tabletools/ops/tests/db/killed_commands_db_test.cpp
  tabletools/tests/record_and_group_dialogs_test.cpp
  tableview/table_view_columns.cpp
  tableview/table_view_edits.cpp
  tableview/table_view_tables.cpp
)

# Directories of this configuration (the Qt ones are left out when Qt is off).
function(tv_added_dirs dir out)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(all ${subs})
  foreach(sub IN LISTS subs)
    tv_added_dirs(${sub} more)
    list(APPEND all ${more})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
tv_added_dirs(${PROJECT_SOURCE_DIR} tv_dirs)

foreach(src IN LISTS TV_UNITY_OWN_UNITS)
  set(path ${PROJECT_SOURCE_DIR}/${src})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "cmake/unity.cmake names ${src}, which does not exist")
  endif()
  # The property belongs to the directory whose CMakeLists.txt lists the source.
  get_filename_component(dir ${path} DIRECTORY)
  while(NOT EXISTS ${dir}/CMakeLists.txt)
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
  if(dir IN_LIST tv_dirs)
    set_source_files_properties(${path} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()
