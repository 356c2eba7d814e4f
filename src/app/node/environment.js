// The headless game under node reads its locale and home from the shell, as
// the desktop build does; emscripten would otherwise give it fixed values.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  for (const name of ['LC_ALL', 'LC_MESSAGES', 'LANG', 'HOME', 'XDG_DATA_HOME', 'TMPDIR']) {
    if (process.env[name] !== undefined) ENV[name] = process.env[name];
  }
}]);
