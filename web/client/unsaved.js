// Unsaved input of an open editor, kept in the tab's own storage (sessionStorage: this tab
// only, never sent anywhere) so that a session that ends under it — its server restarted or
// lost — does not lose it silently. An editor is a form the server gives an `unsavedPrompt`:
// what is typed into its named fields is kept, as the boxes show it, until the form leaves the
// page (saved, cancelled, closed). When the next page of this tab opens the same form (by
// name) in a new session, it asks the prompt and, on yes, types the kept text back in.
export const UNSAVED_STORAGE = 'dropline-unsaved';

export class UnsavedInput {
  // `storage`: sessionStorage or a stand-in; `token`: this page's session.
  constructor(storage, token) {
    this.storage = storage;
    this.token = token;
  }

  kept() {
    try {
      return JSON.parse(this.storage.getItem(UNSAVED_STORAGE));
    } catch {
      return null;  // unreadable: nothing kept
    }
  }

  // The user typed `text` into field `field` of form `formName`.
  typed(formName, field, text) {
    const kept = this.kept();
    const entry = kept?.token === this.token && kept.form === formName
      ? kept : { token: this.token, form: formName, fields: {} };
    entry.fields[field] = text;
    try {
      this.storage.setItem(UNSAVED_STORAGE, JSON.stringify(entry));
    } catch {
      // storage full or refused: the input is only not kept
    }
  }

  // Form `formName` of this session left the page: nothing in it is unsaved any more.
  closed(formName) {
    const kept = this.kept();
    if (kept?.token === this.token && kept.form === formName) this.forget();
  }

  // The fields kept from an earlier session for form `formName` opening now ({name: text}),
  // or null.
  offer(formName) {
    const kept = this.kept();
    if (!kept || kept.token === this.token || kept.form !== formName) return null;
    return Object.keys(kept.fields ?? {}).length ? kept.fields : null;
  }

  forget() {
    this.storage.removeItem(UNSAVED_STORAGE);
  }
}
