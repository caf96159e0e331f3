// Functions the game's C++ calls in the browser build.
mergeInto(LibraryManager.library, {
  // platform/services/BrowserStorage: copy /data to IndexedDB after a save (the page folds overlapping asks).
  // SDL's browser audio calls these from its inline JavaScript, which the linker cannot see.
  walkers_web_persist__deps: ['$autoResumeAudioContext', '$dynCall'],
  walkers_web_persist: function () {
    if (Module['walkersPersist']) Module['walkersPersist']();
  },
});
