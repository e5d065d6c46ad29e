/*
 * Folds one alias into its keyword; the comparison expects upper-cased input.
 */
#include "forms/model/auto_command_names.h"

CString CanonicalAutoCommandName(const CString& upperName) {
  return upperName == "CANCELEDIT" ? CString("EDITCANCEL") : upperName;
}
