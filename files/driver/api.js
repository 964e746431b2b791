// The server's JSON interface. Every answer is {status, body}; a lost network is status 0.
const BASE = 'api/';

async function call(method, path, token, body) {
  const headers = { Accept: 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  try {
    const response = await fetch(BASE + path, {
      method, headers, body: body === undefined ? undefined : JSON.stringify(body),
      cache: 'no-store', credentials: 'omit',
    });
    let parsed = {};
    try { parsed = await response.json(); } catch { parsed = {}; }
    return { status: response.status, body: parsed };
  } catch {
    return { status: 0, body: {} };
  }
}

export const api = {
  signIn: (login, password) => call('POST', 'signin', '', { login, password }),
  signOut: (token) => call('POST', 'signout', token, {}),
  day: (token) => call('GET', 'day', token),
  action: (token, action) => call('POST', 'action', token, action),
};
