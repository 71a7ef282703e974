// The host's side of the DOS file services: setting up the drives, letting go of what a burst
// keeps open while the user is waited for, and forgetting everything between tests.
#include "platform/dos/dos_host.h"

#include "platform/dos/dos.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/helper/temp_ahead.h"
#include "platform/dos/tables/dos_attr.h"
#include "platform/dos/tables/dos_copy_journal.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/dos/tables/dos_swap.h"
#include "platform/machine/machine.h"

namespace doshost {

void Idle() {
  dospath::ForgetOpenPaths();
  dosdir::NewBurst();
  tempahead::Drop();  // no directory is held open while the user is waited for
}

void OtherProgramRan() {
  Idle();
  dosdir::InvalidateAll();
}

int AddDriveOption(const char* value, char* error, int errorSize) {
  return dosdrive::AddOption(value, error, errorSize);
}

int SetUp(const char* programHostPath, const char* homeDir, const char* workDir, char* error,
          int errorSize) {
  if (dosdrive::SetUp(programHostPath, homeDir, workDir, error, errorSize) != 0) return -1;
  (void)dosjournal::SettleEnded(-1);  // what runs that ended left in the journal
  machine::InstallIdle(Idle);
  return 0;
}

void Reset() {
  dosstate::CloseAllHandles();
  dosstate::ForgetSearches();
  dos::CopyForgetPlaced();  // inode numbers of files gone since come back for others
  dosdrive::Forget();
  dosdir::InvalidateAll();
  dosjournal::Forget();
  tempahead::Drop();
  dosattr::ForgetMemory();
  machine::InstallIdle(Idle);
}

int BiosVerifyCount() { return dosdrive::VerifyCount(); }

void ClearStaleSwapFolders() { dosswap::ClearStale(); }

}  // namespace doshost
