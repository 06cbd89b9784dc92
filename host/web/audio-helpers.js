// SDL2's audio for the browser calls these two helpers of emscripten's, which nothing else pulls in:
// without them opening the audio device fails. Naming them as dependencies keeps them in the build.
mergeInto(LibraryManager.library, {
  ink_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  ink_keep_audio_helpers: function() {},
});
