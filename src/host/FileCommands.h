// The host commands of the state file, the error notice and the secret store.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "host/HostCommands.h"
#include "host/platform/SecretStore.h"

namespace stintbar::host {

// Puts a notice on the screen (the window comes from the user interface's side, which owns the
// program's look).
using NoticePresenter = std::function<void(const QString& title, const QString& message)>;

// Registers the state file's and the archive file's reads and writes, show_error_dialog, and the
// secret commands on the system's secret store. The data folder is resolved on every call.
// show_error_dialog writes the notice to the log as one warning and hands it to `presentNotice`
// when there is one.
void registerFileCommands(HostCommands& commands, NoticePresenter presentNotice = {});

// secret_set, secret_get and secret_delete on `store`. They answer when the store has answered;
// where it fails they answer its Czech error (secret_get too: the caller treats that as nothing
// stored) and the first failure after a working call, or at all, is logged once as a warning.
void registerSecretCommands(HostCommands& commands, std::shared_ptr<platform::SecretStore> store);

}  // namespace stintbar::host
