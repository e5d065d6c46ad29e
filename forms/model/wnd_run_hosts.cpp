// The hosts running designs, registered while they live, and what they are told.

#include "forms/model/wnd_runtime.h"
#include "platform/base/live_list.h"

namespace {

CLiveList<CWndRunHost>& TheHosts() {
  static CLiveList<CWndRunHost> hosts;
  return hosts;
}

}  // namespace

CWndRunHost::CWndRunHost() { TheHosts().Add(this); }

CWndRunHost::~CWndRunHost() { TheHosts().Remove(this); }

void ReleaseRunHostsOf(const CODatabase* database) {
  if (database) TheHosts().TellEach([database](CWndRunHost& host) { host.DatabaseGoing(database); });
}

void TellDesignGoing(const CWndDesignData* design) {
  TheHosts().TellEach([design](CWndRunHost& host) { host.DesignGoing(design); });
}

void ForEachRunHost(const std::function<void(CWndRunHost&)>& visit) { TheHosts().TellEach(visit); }
