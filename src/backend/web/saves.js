// The player's save lives in the browser's IndexedDB: /saves is read from it
// before the game starts, and written back after each time the game replaces
// its save file and when the page goes away.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('binday: the saved game could not be read: ' + err);
    removeRunDependency('saves');
  });

  // One write-back at a time; a save made while one runs is written after it.
  let syncing = false, again = false;
  Module.bindaySyncs = 0;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('binday: the game could not be saved: ' + err);
      else Module.bindaySyncs++;
      if (again) { again = false; sync(); }
    });
  }
  // The store replaces its file by renaming a finished copy over it.
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    if (String(to).startsWith('/saves/')) setTimeout(sync, 0);
    return result;
  };
  function leaving() {
    if (Module._binday_flush) Module._binday_flush();
    sync();
  }
  window.addEventListener('pagehide', leaving);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
}]);
