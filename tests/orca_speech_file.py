"""A speech server for Orca that writes what it would say to a file.

Orca hands every utterance to the speech server of its settings'
speechServerFactory; this one takes the place of speech-dispatcher, so
that a test reads what a user would hear without an audio device or a
speech daemon. Each utterance is one JSON string a line, appended to the
file named by VARDOSA_ORCA_SPEECH; a JSON null marks where Orca cut its
speech short (speech that is cut is not heard to its end). The echo of
each key pressed is left out.
"""
import json
import os

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def getFactoryName():
        return "speech to a file"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdownActiveServers():
        if SpeechServer._active is not None:
            SpeechServer._active.shutdown()

    def __init__(self):
        super().__init__()
        # Line-buffered, so that each utterance is on disk when it is said.
        self._file = open(os.environ["VARDOSA_ORCA_SPEECH"], "a", buffering=1,
                          encoding="utf-8")

    def _say(self, text):
        if text and not self._file.closed:
            self._file.write(json.dumps(text, ensure_ascii=False) + "\n")

    def getInfo(self):
        return [self.getFactoryName(), "file"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        self._say(text)

    def speakCharacter(self, character, acss=None):
        self._say(character)

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _acss in utteranceIterator:
            self._say(context.utterance)
            progressCallback(context, speechserver.SayAllContext.COMPLETED)

    def stop(self):
        # Speech cut short: what was said just before may not be heard.
        if not self._file.closed:
            self._file.write("null\n")

    def shutdown(self):
        self._file.close()
        SpeechServer._active = None
